#pragma once

#include "platform/ui/UIView.h"

#include <string>

namespace platform {

// A view that a collection view shows and reuses: a cell, a header or a footer.
class UICollectionReusableView : public UIView {
public:
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    virtual void prepareForReuse() { }

private:
    std::string reuseIdentifier_;
};

} // namespace platform
