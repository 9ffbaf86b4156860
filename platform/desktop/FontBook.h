#pragma once

#include "platform/ui/UIFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <map>
#include <tuple>

namespace platform {

// The Qt fonts that stand for the platform's system fonts: one family per design, the size in pixels of the
// surface (a point of the view tree), the weight mapped to Qt's scale. Fonts and their metrics are made once
// per size, weight and design. Main thread only.
class FontBook {
public:
    static FontBook& shared();

    const QFont& font(const UIFont& font);
    const QFontMetricsF& metrics(const UIFont& font);
    // False (after one message) when the system has no font to draw text with.
    bool hasFonts();

private:
    using Key = std::tuple<double, int, int>;
    struct Entry {
        QFont font;
        QFontMetricsF metrics;
    };
    Entry& entry(const UIFont& font);

    std::map<Key, Entry> entries_;
    int hasFonts_ = -1;
};

} // namespace platform
