/*
 * Loads animations by name from a bundle and keeps each parsed one, keyed by its full file path,
 * so the same name in two bundles gives two entries. One mutex covers lookup, loading and
 * clearing.
 */
#include "platform/services/AnimationCache.h"

#include <algorithm>
#include <cctype>

namespace platform {

AnimationCache& AnimationCache::shared()
{
    static AnimationCache cache;
    return cache;
}

bool AnimationCache::isValidName(const std::string& name)
{
    // Allows 1 to 128 letters, digits, '-' or '_', so a name can hold no path separator or dot and
    // always maps to one file directly inside the animations folder.
    return !name.empty() && name.size() <= 128 && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

Expected<std::shared_ptr<const Animation>, std::string> AnimationCache::animationNamed(
    const std::string& name, const Bundle& bundle)
{
    if (!isValidName(name))
        return unexpected("not an animation name: \"" + name + "\"");
    const auto path = bundle.resourcePath() / "animations" / (name + ".json");
    // The file is read while the lock is held, so concurrent requests for one name load it once; a
    // failed load is not stored and is tried again on the next call.
    std::lock_guard lock(mutex_);
    if (auto it = animations_.find(path.string()); it != animations_.end())
        return it->second;
    auto animation = Animation::fromFile(path);
    if (animation)
        animations_[path.string()] = animation.value();
    return animation;
}

void AnimationCache::clear()
{
    std::lock_guard lock(mutex_);
    animations_.clear();
}

} // namespace platform
