/*
 * Maintains the layer tree: a parent owns its sublayers through shared pointers, and each child
 * points back to it weakly. Insertion first detaches the layer from its previous parent.
 */
#include "platform/ui/CALayer.h"

#include "platform/ui/UIView.h"
#include "platform/ui/UIViewAnimation.h"

#include <algorithm>

namespace platform {

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayer(layer, sublayers_.size()); }

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, std::size_t index)
{
    if (!layer || layer.get() == this)
        return;
    // Detaching first also covers reinsertion into this same layer, so the index counts the list
    // without it.
    layer->removeFromSuperlayer();
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = sharedAs<CALayer>();
}

void CALayer::insertSublayerBelow(const std::shared_ptr<CALayer>& layer, const std::shared_ptr<CALayer>& sibling)
{
    auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
    insertSublayer(
        layer, it == sublayers_.end() ? sublayers_.size() : static_cast<std::size_t>(it - sublayers_.begin()));
}

void CALayer::removeFromSuperlayer()
{
    auto parent = superlayer_.lock();
    if (!parent)
        return;
    // keepAlive holds this layer while it is erased from the parent's list, which may hold the
    // last owning pointer.
    auto keepAlive = sharedAs<CALayer>();
    std::erase(parent->sublayers_, keepAlive);
    superlayer_.reset();
}

void CALayer::removeAllAnimations()
{
    if (auto view = view_.lock())
        UIViewAnimation::cancelAnimationsOf(*view);
}

} // namespace platform
