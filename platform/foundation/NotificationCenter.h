#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class NSObject;

struct Notification {
    std::string name;
    std::shared_ptr<NSObject> object;
    std::map<std::string, std::any> userInfo;
};

// Observers registered by name; a post reaches every observer of its name on the posting thread, in
// registration order. Observers are identified by an owner pointer so that a screen can remove all of its
// registrations at once; the owner is never dereferenced.
class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // Registers `block` for notifications named `name` (any name when empty).
    Token addObserver(const void* owner, const std::string& name, Block block);
    void removeObserver(Token token);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);
    std::size_t observerCount(const std::string& name) const;

    // Delivers on the calling thread.
    void post(const Notification& notification);
    void post(const std::string& name, std::shared_ptr<NSObject> object = nullptr);
    // From any thread: delivers on the main run loop.
    void postOnMain(Notification notification);

private:
    struct Observer {
        Token token;
        const void* owner;
        std::string name;
        std::shared_ptr<Block> block;
    };
    mutable std::mutex mutex_;
    std::vector<Observer> observers_;
    Token nextToken_ = 1;
};

} // namespace platform
