#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Views waiting to be reused, by reuse identifier, and the factories that make new ones.
template <class View> class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<View>()>;

    void registerFactory(const std::string& identifier, Factory factory)
    {
        factories_[identifier] = std::move(factory);
    }
    bool isRegistered(const std::string& identifier) const { return factories_.count(identifier) != 0; }

    // A waiting view, or a new one from the factory; null when nothing is registered for the identifier.
    std::shared_ptr<View> dequeue(const std::string& identifier)
    {
        auto& waiting = waiting_[identifier];
        if (!waiting.empty()) {
            auto view = std::move(waiting.back());
            waiting.pop_back();
            return view;
        }
        auto it = factories_.find(identifier);
        if (it == factories_.end())
            return nullptr;
        auto view = it->second();
        if (view)
            ++created_;
        return view;
    }
    // As dequeue, and ready for its new place: a reused view has been prepared for reuse, and either
    // carries the identifier.
    std::shared_ptr<View> dequeueReusable(const std::string& identifier)
    {
        const auto before = created_;
        auto view = dequeue(identifier);
        if (!view)
            return nullptr;
        if (created_ == before)
            view->prepareForReuse();
        view->setReuseIdentifier(identifier);
        return view;
    }
    void enqueue(const std::string& identifier, std::shared_ptr<View> view)
    {
        waiting_[identifier].push_back(std::move(view));
    }
    // Takes a view off the screen; it waits for reuse when it has a reuse identifier.
    void recycle(const std::shared_ptr<View>& view)
    {
        view->removeFromSuperview();
        if (!view->reuseIdentifier().empty())
            enqueue(view->reuseIdentifier(), view);
    }

    std::size_t created() const { return created_; }
    std::size_t waiting() const
    {
        std::size_t n = 0;
        for (auto& [id, list] : waiting_)
            n += list.size();
        return n;
    }

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<View>>> waiting_;
    std::size_t created_ = 0;
};

} // namespace platform
