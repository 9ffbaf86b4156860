#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>

namespace platform {

// The root of the platform's object classes. It gives every object a class name that scene files and
// diagnostics can use, weak and strong references to itself, and values attached to it by key (the
// runtime's associated objects), which live and die with the object.
class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject() = default;

    // The bare class name of the dynamic type ("UIButton", "FindVC"), without namespaces.
    std::string className() const;

    // Associated objects. A stored shared_ptr keeps its target alive as long as this object lives.
    void setAssociatedObject(const std::string& key, std::any value);
    const std::any* associatedObject(const std::string& key) const;
    void removeAssociatedObject(const std::string& key);
    std::size_t associatedObjectCount() const { return associated_.size(); }

    // Typed self references; the object must be owned by a shared_ptr.
    template <class T = NSObject> std::shared_ptr<T> sharedAs()
    {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template <class T = NSObject> std::weak_ptr<T> weakAs() { return sharedAs<T>(); }

private:
    std::map<std::string, std::any> associated_;
};

// The bare class name of a C++ type, as NSObject::className reports it.
std::string bareTypeName(const std::type_info& type);
template <class T> std::string classNameOf() { return bareTypeName(typeid(T)); }

} // namespace platform
