#pragma once

#include "platform/foundation/NSObject.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

// A fault in a scene or nib file; the loader turns it into an error that names the file and the node.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What scene files may say about one class: how to make it, the properties they may set, and the outlets
// and actions it declares (name -> member, name -> method).
struct ClassInfo {
    using Factory = std::function<std::shared_ptr<NSObject>()>;
    // Throws SceneError when the value does not fit.
    using PropertySetter = std::function<void(NSObject& object, const nlohmann::json& value)>;
    struct Outlet {
        std::string expectedClass;
        std::function<void(NSObject& owner, const std::shared_ptr<NSObject>& value)> bind;
    };
    using Action = std::function<void(NSObject& target, NSObject* sender)>;

    std::string name;
    std::string parent;
    Factory make;
    bool defined = false;
    std::map<std::string, PropertySetter> properties;
    std::map<std::string, Outlet> outlets;
    std::map<std::string, Action> actions;
};

// The table of classes that scene files can name. Platform classes are registered on first use; the app's
// classes register themselves (see QV_REGISTER_CLASS). Lookups follow the parent chain.
class ClassRegistry {
public:
    static ClassRegistry& shared();

    ClassInfo& define(const std::string& name, const std::string& parent, ClassInfo::Factory make);
    // Adds properties or actions to a class defined elsewhere (like a category); the class may come later.
    ClassInfo& extend(const std::string& name);

    const ClassInfo* find(const std::string& name) const;
    bool isKindOf(const std::string& name, const std::string& base) const;
    std::shared_ptr<NSObject> make(const std::string& name) const;
    const ClassInfo::PropertySetter* findProperty(const std::string& className, const std::string& property) const;
    const ClassInfo::Outlet* findOutlet(const std::string& className, const std::string& outlet) const;
    // Every outlet the class declares, its ancestors' included.
    std::map<std::string, const ClassInfo::Outlet*> outletsOf(const std::string& className) const;
    const ClassInfo::Action* findAction(const std::string& className, const std::string& action) const;
    std::vector<std::string> actionsOf(const std::string& className) const;
    // Sends a registered action to an object by name; false when its class has no such action.
    bool invokeAction(NSObject& target, const std::string& action, NSObject* sender) const;

private:
    ClassRegistry();
    std::map<std::string, ClassInfo> classes_;
};

// Typed registration of one class's table.
template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info)
        : info_(info)
    {
    }

    template <class V> ClassBuilder& outlet(const std::string& name, std::weak_ptr<V> T::*member)
    {
        info_.outlets[name] = { classNameOf<V>(), [member](NSObject& owner, const std::shared_ptr<NSObject>& value) {
                                   if (auto* t = dynamic_cast<T*>(&owner))
                                       t->*member = std::dynamic_pointer_cast<V>(value);
                               } };
        return *this;
    }
    template <class V> ClassBuilder& outlet(const std::string& name, std::shared_ptr<V> T::*member)
    {
        info_.outlets[name] = { classNameOf<V>(), [member](NSObject& owner, const std::shared_ptr<NSObject>& value) {
                                   if (auto* t = dynamic_cast<T*>(&owner))
                                       t->*member = std::dynamic_pointer_cast<V>(value);
                               } };
        return *this;
    }
    template <class S> ClassBuilder& action(const std::string& name, void (T::*method)(S*))
    {
        info_.actions[name] = [method](NSObject& target, NSObject* sender) {
            if (auto* t = dynamic_cast<T*>(&target))
                (t->*method)(dynamic_cast<S*>(sender));
        };
        return *this;
    }
    ClassBuilder& action(const std::string& name, void (T::*method)())
    {
        info_.actions[name] = [method](NSObject& target, NSObject*) {
            if (auto* t = dynamic_cast<T*>(&target))
                (t->*method)();
        };
        return *this;
    }
    ClassBuilder& property(const std::string& name, std::function<void(T&, const nlohmann::json&)> set)
    {
        info_.properties[name] = [set = std::move(set)](NSObject& object, const nlohmann::json& value) {
            if (auto* t = dynamic_cast<T*>(&object))
                set(*t, value);
        };
        return *this;
    }

private:
    ClassInfo& info_;
};

void warnOnClassNameMismatch(const std::string& registered, const std::string& actual);

template <class T>
ClassBuilder<T> defineClass(ClassRegistry& registry, const std::string& name, const std::string& parent)
{
    ClassInfo::Factory factory;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        factory = [] { return std::static_pointer_cast<NSObject>(std::make_shared<T>()); };
    warnOnClassNameMismatch(name, classNameOf<T>());
    return ClassBuilder<T>(registry.define(name, parent, std::move(factory)));
}

template <class T> bool registerClass(const char* name, const char* parent, void (*describe)(ClassBuilder<T>&))
{
    auto builder = defineClass<T>(ClassRegistry::shared(), name, parent);
    describe(builder);
    return true;
}

} // namespace platform

// Registers an app class from its own .cpp:
//   QV_REGISTER_CLASS(FindVC, BaseVC) { c.outlet("lblTitle", &FindVC::lblTitle).action("btnFindAct:",
//   &FindVC::btnFindAct); }
// A static library drops object files that nothing references, so the app names each registered class once
// with QV_LINK_CLASS(FindVC) in a function it calls at start (see docs/scenes.md).
#define QV_REGISTER_CLASS(Type, Base)                                                                                  \
    static void qvDescribeClass_##Type(::platform::ClassBuilder<Type>&);                                               \
    void qvLinkClass_##Type() { }                                                                                      \
    [[maybe_unused]] static const bool qvClassRegistered_##Type                                                        \
        = ::platform::registerClass<Type>(#Type, #Base, qvDescribeClass_##Type);                                       \
    static void qvDescribeClass_##Type([[maybe_unused]] ::platform::ClassBuilder<Type>& c)

#define QV_LINK_CLASS(Type)                                                                                            \
    do {                                                                                                               \
        void qvLinkClass_##Type();                                                                                     \
        qvLinkClass_##Type();                                                                                          \
    } while (0)
