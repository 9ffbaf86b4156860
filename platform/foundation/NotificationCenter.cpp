#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: screens kept by the application object, itself a static, remove their observers as they
    // go at exit, which may be after the statics made later than the application are gone.
    static auto* center = new NotificationCenter;
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const void* owner, const std::string& name, Block block)
{
    std::lock_guard lock(mutex_);
    Token token = nextToken_++;
    observers_.push_back({ token, owner, name, std::make_shared<Block>(std::move(block)) });
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [&](const Observer& o) { return o.token == token; });
}

void NotificationCenter::removeObserver(const void* owner)
{
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [&](const Observer& o) { return o.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name)
{
    std::lock_guard lock(mutex_);
    std::erase_if(observers_, [&](const Observer& o) { return o.owner == owner && o.name == name; });
}

std::size_t NotificationCenter::observerCount(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(observers_.begin(), observers_.end(), [&](const Observer& o) { return o.name == name; }));
}

void NotificationCenter::post(const Notification& notification)
{
    // Observers may add or remove registrations while they run: deliver to a snapshot, and skip any
    // observer that was removed by an earlier one in the same post.
    std::vector<Observer> snapshot;
    {
        std::lock_guard lock(mutex_);
        for (const auto& o : observers_)
            if (o.name.empty() || o.name == notification.name)
                snapshot.push_back(o);
    }
    for (const auto& o : snapshot) {
        bool stillRegistered;
        {
            std::lock_guard lock(mutex_);
            stillRegistered = std::any_of(observers_.begin(), observers_.end(),
                [&](const Observer& current) { return current.token == o.token; });
        }
        if (stillRegistered)
            (*o.block)(notification);
    }
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<NSObject> object)
{
    post(Notification { name, std::move(object), {} });
}

void NotificationCenter::postOnMain(Notification notification)
{
    RunLoop::main()->post([this, n = std::move(notification)] { post(n); });
}

} // namespace platform
