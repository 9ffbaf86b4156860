/*
 * Gives each object a namespace-free class name, taken from the demangled dynamic type, and keyed
 * values held in a map that the object owns and that dies with it.
 */
#include "platform/foundation/NSObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace platform {

std::string bareTypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // When demangling fails, the mangled name is used. Freeing a null result does nothing.
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Keep only the last component: "platform::UIButton" -> "UIButton".
    if (auto colon = name.rfind("::"); colon != std::string::npos)
        name = name.substr(colon + 2);
    return name;
}

std::string NSObject::className() const { return bareTypeName(typeid(*this)); }

void NSObject::setAssociatedObject(const std::string& key, std::any value) { associated_[key] = std::move(value); }

const std::any* NSObject::associatedObject(const std::string& key) const
{
    auto it = associated_.find(key);
    // The pointer stays usable until that key is erased or the object is destroyed.
    return it == associated_.end() ? nullptr : &it->second;
}

void NSObject::removeAssociatedObject(const std::string& key) { associated_.erase(key); }

} // namespace platform
