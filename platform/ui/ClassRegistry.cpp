/*
 * Keeps one table of class descriptions keyed by name; the first call to shared() builds it and
 * registers the platform classes. define records a class's parent and factory and marks it
 * defined, while extend only makes sure an entry exists, so find hides classes that were extended
 * but never defined. Every lookup starts at the named class and walks up its parents, so an entry
 * on a subclass hides one with the same name on an ancestor.
 */
#include "platform/ui/ClassRegistry.h"

#include "platform/ui/PlatformClasses.h"

#include <iostream>
#include <set>

namespace platform {

ClassRegistry& ClassRegistry::shared()
{
    // A function-local static is built once, on the first call, so the platform classes are in the
    // table before any app class defines itself through it.
    static ClassRegistry registry;
    return registry;
}

ClassRegistry::ClassRegistry() { registerPlatformClasses(*this); }

ClassInfo& ClassRegistry::define(const std::string& name, const std::string& parent, ClassInfo::Factory make)
{
    // operator[] keeps an existing entry, so members that extend added earlier survive; defining
    // the same name again replaces its parent and factory but keeps its maps.
    auto& info = classes_[name];
    info.name = name;
    info.parent = parent;
    info.make = std::move(make);
    info.defined = true;
    return info;
}

ClassInfo& ClassRegistry::extend(const std::string& name)
{
    // defined is not set here, so find ignores this entry until define runs for the same name.
    auto& info = classes_[name];
    info.name = name;
    return info;
}

const ClassInfo* ClassRegistry::find(const std::string& name) const
{
    auto it = classes_.find(name);
    return it == classes_.end() || !it->second.defined ? nullptr : &it->second;
}

bool ClassRegistry::isKindOf(const std::string& name, const std::string& base) const
{
    std::set<std::string> seen;
    // The seen set stops the walk if parents form a cycle: with A's parent B and B's parent A,
    // isKindOf("A", "C") visits A and B, fails to insert A again, and returns false. The walk also
    // ends at a parent that is not defined.
    for (auto* info = find(name); info && seen.insert(info->name).second; info = find(info->parent))
        if (info->name == base)
            return true;
    return false;
}

std::shared_ptr<NSObject> ClassRegistry::make(const std::string& name) const
{
    auto* info = find(name);
    // Null for an unknown class and for one registered without a factory, which defineClass leaves
    // empty for abstract or not default-constructible types.
    return info && info->make ? info->make() : nullptr;
}

namespace {
// Returns the first non-null result of visit, nearest class first, or a null result when no class
// in the chain answers.
template <class Map, class Visit> auto walk(const ClassRegistry& registry, const std::string& className, Visit visit)
{
    std::set<std::string> seen;
    for (auto* info = registry.find(className); info && seen.insert(info->name).second;
         info = registry.find(info->parent))
        if (auto found = visit(*info))
            return found;
    // The operand of decltype is not evaluated, so nothing is dereferenced; only the visitor's
    // return type is taken.
    return decltype(visit(*registry.find(className))) {};
}
} // namespace

const ClassInfo::PropertySetter* ClassRegistry::findProperty(
    const std::string& className, const std::string& property) const
{
    // The pointer is into classes_; std::map does not move its elements when others are inserted,
    // so later define or extend calls leave it valid.
    return walk<void>(*this, className, [&](const ClassInfo& info) -> const ClassInfo::PropertySetter* {
        auto it = info.properties.find(property);
        return it == info.properties.end() ? nullptr : &it->second;
    });
}

const ClassInfo::Outlet* ClassRegistry::findOutlet(const std::string& className, const std::string& outlet) const
{
    return walk<void>(*this, className, [&](const ClassInfo& info) -> const ClassInfo::Outlet* {
        auto it = info.outlets.find(outlet);
        return it == info.outlets.end() ? nullptr : &it->second;
    });
}

std::map<std::string, const ClassInfo::Outlet*> ClassRegistry::outletsOf(const std::string& className) const
{
    std::map<std::string, const ClassInfo::Outlet*> all;
    std::set<std::string> seen;
    // emplace does not overwrite, and the subclass is visited first, so its outlet wins over an
    // ancestor's outlet of the same name.
    for (auto* info = find(className); info && seen.insert(info->name).second; info = find(info->parent))
        for (auto& [name, outlet] : info->outlets)
            all.emplace(name, &outlet);
    return all;
}

const ClassInfo::Action* ClassRegistry::findAction(const std::string& className, const std::string& action) const
{
    return walk<void>(*this, className, [&](const ClassInfo& info) -> const ClassInfo::Action* {
        auto it = info.actions.find(action);
        return it == info.actions.end() ? nullptr : &it->second;
    });
}

std::vector<std::string> ClassRegistry::actionsOf(const std::string& className) const
{
    // The set removes names repeated along the chain and returns them sorted.
    std::set<std::string> names;
    std::set<std::string> seen;
    for (auto* info = find(className); info && seen.insert(info->name).second; info = find(info->parent))
        for (auto& [name, action] : info->actions)
            names.insert(name);
    return { names.begin(), names.end() };
}

bool ClassRegistry::invokeAction(NSObject& target, const std::string& action, NSObject* sender) const
{
    // Looks up by the object's own className(), not by the name it was registered under;
    // warnOnClassNameMismatch reports when the two differ.
    auto* method = findAction(target.className(), action);
    if (!method)
        return false;
    (*method)(target, sender);
    return true;
}

void warnOnClassNameMismatch(const std::string& registered, const std::string& actual)
{
    if (registered != actual)
        std::cerr << "class registered as " << registered << " is " << actual
                  << "; actions sent by name will not find it\n";
}

} // namespace platform
