/*
 * Turns a JSON scene description into a tree of views in two stages. buildView walks the node tree
 * depth first. It makes each view from the class registry, applies properties and places children,
 * and it records ids, action links, delegate connections and outlet lists without resolving them.
 * finish then resolves the recorded items against the built tree and an owner object, and calls
 * awakeFromNib last. Every fault is thrown as a SceneError whose message starts with the builder's
 * location and the node path, as in "where: cell > title: unknown key".
 */
#include "platform/ui/SceneBuilder.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/SceneValues.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIStackView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIVisualEffectView.h"

#include <iostream>
#include <set>

namespace platform {

namespace {

// These are the only keys a view node may carry. buildView rejects any other key, so a misspelt
// key fails instead of being ignored.
const std::set<std::string> nodeKeys
    = { "class", "id", "properties", "subviews", "outlets", "actions", "connections", "prototypes", "reuseIdentifier" };

// Scene names for the control events an action may name; an action without "event" means
// touchUpInside.
const std::map<std::string, UIControlEvents> eventNames = {
    { "touchDown", UIControlEvents::touchDown },
    { "touchUpInside", UIControlEvents::touchUpInside },
    { "valueChanged", UIControlEvents::valueChanged },
    { "primaryActionTriggered", UIControlEvents::primaryActionTriggered },
    { "editingDidBegin", UIControlEvents::editingDidBegin },
    { "editingChanged", UIControlEvents::editingChanged },
    { "editingDidEnd", UIControlEvents::editingDidEnd },
    { "editingDidEndOnExit", UIControlEvents::editingDidEndOnExit },
};

// Names a child for error paths: its id when it has one, else its class with its index among its
// siblings, else just the index. For example, a second child of class UILabel with no id under
// "cell" gives "cell > UILabel[1]".
std::string childPath(const std::string& parent, const nlohmann::json& node, std::size_t index)
{
    std::string name;
    if (node.is_object() && node.contains("id") && node["id"].is_string())
        name = node["id"].get<std::string>();
    else if (node.is_object() && node.contains("class") && node["class"].is_string())
        name = node["class"].get<std::string>() + "[" + std::to_string(index) + "]";
    else
        name = "[" + std::to_string(index) + "]";
    return parent + " > " + name;
}

} // namespace

SceneBuilder::SceneBuilder(std::string where)
    : where_(std::move(where))
{
}

// Always throws, so the code after any fail call runs only when that check passed.
void SceneBuilder::fail(const std::string& path, const std::string& message) const
{
    throw SceneError(where_ + ": " + path + ": " + message);
}

void SceneBuilder::applyProperties(
    NSObject& object, const std::string& className, const nlohmann::json& properties, const std::string& path)
{
    if (!properties.is_object())
        fail(path, "\"properties\" must be an object");
    auto& registry = ClassRegistry::shared();
    for (auto& [name, value] : properties.items()) {
        // Each key must be a property the registry finds for className, which is the node's class
        // name as written in the scene.
        auto* setter = registry.findProperty(className, name);
        if (!setter)
            fail(path, "class " + className + " has no property " + name);
        try {
            (*setter)(object, value);
        } catch (const SceneError& e) {
            // A SceneError from the setter is rethrown with the path and the property name added,
            // for example "property autoresizing: unknown autoresizing depth"; other exceptions
            // pass through unchanged.
            fail(path, "property " + name + ": " + e.what());
        }
    }
}

void SceneBuilder::placeSubview(const std::shared_ptr<UIView>& parent, const std::shared_ptr<UIView>& child)
{
    // Puts the child where the parent expects content: as an arranged subview of a stack view,
    // inside the content view of a table cell, collection cell or effect view, or else as a plain
    // subview.
    if (auto stack = std::dynamic_pointer_cast<UIStackView>(parent))
        stack->addArrangedSubview(child);
    else if (auto cell = std::dynamic_pointer_cast<UITableViewCell>(parent))
        cell->contentView()->addSubview(child);
    else if (auto item = std::dynamic_pointer_cast<UICollectionViewCell>(parent))
        item->contentView()->addSubview(child);
    else if (auto effect = std::dynamic_pointer_cast<UIVisualEffectView>(parent))
        effect->contentView()->addSubview(child);
    else
        parent->addSubview(child);
}

// Builds one node and, recursively, its subviews. Outlets, actions and connections are only
// recorded here and take effect in finish.
std::shared_ptr<UIView> SceneBuilder::buildView(const nlohmann::json& node, const std::string& path)
{
    if (!node.is_object())
        fail(path, "a view node must be an object");
    for (auto& [key, value] : node.items())
        if (!nodeKeys.count(key))
            fail(path, "unknown key \"" + key + "\"");
    if (!node.contains("class") || !node["class"].is_string())
        fail(path, "a view node needs a \"class\"");
    const std::string className = node["class"];
    auto& registry = ClassRegistry::shared();
    if (!registry.find(className))
        fail(path, "unknown class " + className);
    // A registered class that is not a view, such as a controller, is refused as a node.
    if (!registry.isKindOf(className, "UIView"))
        fail(path, "class " + className + " is not a view");
    auto view = std::dynamic_pointer_cast<UIView>(registry.make(className));
    // A null result means the registry made nothing, or made an object that is not a UIView.
    if (!view)
        fail(path, "class " + className + " cannot be made");
    // Every made view is kept in build order, parents before their children, for the awakeFromNib
    // pass in finish.
    built_.push_back(view);

    if (node.contains("id")) {
        if (!node["id"].is_string())
            fail(path, "\"id\" must be a text");
        std::string id = node["id"];
        // Each builder has its own id scope, so a prototype built by its own builder may reuse ids
        // from the main scene, while two nodes in one scene may not share an id.
        if (!ids_.emplace(id, view).second)
            fail(path, "the id " + id + " is used twice");
    }
    if (node.contains("reuseIdentifier")) {
        std::string reuse = scenevalues::text(node["reuseIdentifier"]);
        // Only table cells and collection reusable views accept a reuse identifier; any other view
        // fails.
        if (auto cell = std::dynamic_pointer_cast<UITableViewCell>(view))
            cell->setReuseIdentifier(reuse);
        else if (auto reusable = std::dynamic_pointer_cast<UICollectionReusableView>(view))
            reusable->setReuseIdentifier(reuse);
        else
            fail(path, "only cells and reusable views have a reuse identifier");
    }
    // Properties are applied before subviews are built, so a parent's settings are in place when
    // its children are added.
    if (node.contains("properties"))
        applyProperties(*view, className, node["properties"], path);

    if (node.contains("subviews")) {
        if (!node["subviews"].is_array())
            fail(path, "\"subviews\" must be a list");
        std::size_t index = 0;
        for (auto& child : node["subviews"]) {
            // Each child gets its own path, so an error deep in the tree names the whole chain of
            // ancestors.
            auto childView = buildView(child, childPath(path, child, index++));
            placeSubview(view, childView);
        }
    }
    // Prototypes are not children of the list but templates for its cell factories, and they are
    // handled after the subviews.
    if (node.contains("prototypes"))
        addPrototypes(view, node["prototypes"], path);

    if (node.contains("actions")) {
        if (!node["actions"].is_array())
            fail(path, "\"actions\" must be a list");
        // The check runs on the built view, so a UIButton passes and a UILabel fails.
        if (!std::dynamic_pointer_cast<UIControl>(view))
            fail(path, "only controls send actions");
        for (auto& link : node["actions"]) {
            if (!link.is_object() || !link.contains("action") || !link["action"].is_string())
                fail(path, "an action needs {\"event\": .., \"action\": ..}");
            // A link without "event" means touchUpInside. The event name is checked now; the
            // action name is checked against the owner in finish.
            std::string event = link.value("event", std::string("touchUpInside"));
            if (!eventNames.count(event))
                fail(path, "unknown control event " + event);
            actions_.push_back({ view, link["action"], event, path });
        }
    }
    if (node.contains("connections")) {
        if (!node["connections"].is_object())
            fail(path, "\"connections\" must be an object");
        for (auto& [property, target] : node["connections"].items()) {
            // The only allowed target is the owner, as in "connections": {"dataSource": "owner"};
            // connect resolves the pair later.
            if (target != "owner")
                fail(path, "connection " + property + " can only name \"owner\"");
            connections_.push_back({ view, property, path });
        }
    }
    // A view whose class declares outlets has them connected from its own node.
    if (node.contains("outlets") || !registry.outletsOf(className).empty())
        nodeOutlets_.push_back({ view, node.value("outlets", nlohmann::json::object()), path });
    return view;
}

// Registers one cell factory on the table or collection view for each prototype node. The factory
// is keyed by the prototype's reuse identifier.
void SceneBuilder::addPrototypes(
    const std::shared_ptr<UIView>& list, const nlohmann::json& prototypes, const std::string& path)
{
    auto table = std::dynamic_pointer_cast<UITableView>(list);
    auto collection = std::dynamic_pointer_cast<UICollectionView>(list);
    if (!table && !collection)
        fail(path, "only table and collection views have prototypes");
    if (!prototypes.is_array())
        fail(path, "\"prototypes\" must be a list");
    auto& registry = ClassRegistry::shared();
    for (auto& node : prototypes) {
        if (!node.is_object() || !node.contains("reuseIdentifier") || !node.contains("class")
            || !node["class"].is_string())
            fail(path, "a prototype needs a \"class\" and a \"reuseIdentifier\"");
        std::string reuse = scenevalues::text(node["reuseIdentifier"]);
        std::string className = node["class"];
        // The required base depends on the list: table views need UITableViewCell kinds and
        // collection views need UICollectionViewCell kinds.
        const char* base = table ? "UITableViewCell" : "UICollectionViewCell";
        if (!registry.isKindOf(className, base))
            fail(path + " > prototype " + reuse, "class " + className + " is not a " + base);
        // Build one now so that faults show when the scene loads, not when a row first appears.
        std::string where = where_ + ": " + path + " > prototype " + reuse;
        // The trial cell is discarded; it is built only so that faults throw early.
        buildPrototype(where, node);
        if (table)
            table->registerCellFactory(reuse, [where, node]() -> std::shared_ptr<UITableViewCell> {
                try {
                    return std::dynamic_pointer_cast<UITableViewCell>(buildPrototype(where, node));
                } catch (const SceneError& e) {
                    // A fault during cell creation is printed to standard error, and the factory
                    // returns null instead of throwing into the list's code.
                    std::cerr << e.what() << '\n';
                    return nullptr;
                }
            });
        else
            collection->registerCellFactory(reuse, [where, node]() -> std::shared_ptr<UICollectionViewCell> {
                try {
                    return std::dynamic_pointer_cast<UICollectionViewCell>(buildPrototype(where, node));
                } catch (const SceneError& e) {
                    std::cerr << e.what() << '\n';
                    return nullptr;
                }
            });
    }
}

// Builds one cell in a fresh builder with its own id scope and the root path "cell". It then
// finishes the cell with itself as owner, no owner outlet list and completeness checks on.
std::shared_ptr<UIView> buildPrototype(const std::string& where, const nlohmann::json& node)
{
    SceneBuilder builder(where);
    auto cell = builder.buildView(node, "cell");
    builder.finish(cell, nullptr, true);
    return cell;
}

// Binds each named outlet to the view with the given id. It checks that the target's class has the
// outlet and that the view's class is a kind of the outlet's expected class. When complete is set,
// every outlet the class declares must also appear in the list.
void SceneBuilder::bindOutlets(NSObject& target, const nlohmann::json& outlets, const std::string& path, bool complete)
{
    if (!outlets.is_object())
        fail(path, "\"outlets\" must be an object");
    auto& registry = ClassRegistry::shared();
    const std::string className = target.className();
    for (auto& [name, idValue] : outlets.items()) {
        auto* outlet = registry.findOutlet(className, name);
        if (!outlet)
            fail(path, "class " + className + " has no outlet " + name);
        if (!idValue.is_string())
            fail(path, "outlet " + name + " must name an id");
        // Ids are looked up only in this builder's scope, so a prototype cannot reach the views of
        // the scene that holds its list.
        auto it = ids_.find(idValue.get<std::string>());
        if (it == ids_.end())
            fail(path,
                "outlet " + name + " names the id " + idValue.get<std::string>() + ", which is not in this scope");
        const std::string valueClass = it->second->className();
        if (!registry.isKindOf(valueClass, outlet->expectedClass))
            fail(path,
                "outlet " + name + " needs a " + outlet->expectedClass + " but " + idValue.get<std::string>() + " is a "
                    + valueClass);
        outlet->bind(target, it->second);
        // The first outlet that binds a view records its name and a weak link to the target on
        // that view; later bindings of the same view leave that record alone.
        if (auto view = std::dynamic_pointer_cast<UIView>(it->second); view && view->outletName().empty())
            view->setOutlet(name, target.weak_from_this());
    }
    if (!complete)
        return;
    // For example, a class that declares outlets "title" and "icon", with only "title" listed,
    // fails here on "icon".
    for (auto& [name, outlet] : registry.outletsOf(className))
        if (!outlets.contains(name))
            fail(path, className + " declares the outlet " + name + ", which is not connected");
}

// Sends each recorded action link to the owner after checking that the owner's class declares that
// action. When complete is set, every action the owner declares must be sent by at least one
// control.
void SceneBuilder::connectActions(const std::shared_ptr<NSObject>& owner, bool complete)
{
    auto& registry = ClassRegistry::shared();
    std::set<std::string> sent;
    for (auto& link : actions_) {
        // A scene with action links but no owner fails on its first link.
        if (!owner)
            fail(link.path, "action " + link.action + " has no owner to go to");
        if (!registry.findAction(owner->className(), link.action))
            fail(link.path, "class " + owner->className() + " has no action " + link.action);
        // The cast cannot fail, because buildView records actions only for views that are
        // controls.
        auto control = std::dynamic_pointer_cast<UIControl>(link.control);
        control->addTarget(owner, link.action, eventNames.at(link.event));
        sent.insert(link.action);
    }
    if (!complete || !owner)
        return;
    // An action counts as sent once any control links to it, whatever the event.
    for (auto& name : registry.actionsOf(owner->className()))
        if (!sent.count(name))
            fail("owner", owner->className() + " declares the action " + name + ", which no control sends");
}

// Wires one recorded connection to the owner, trying table, collection, text field and scroll view
// in that order. The owner must implement the matching protocol.
void SceneBuilder::connect(const Connection& c, const std::shared_ptr<NSObject>& owner)
{
    if (!owner)
        fail(c.path, "connection " + c.property + " has no owner to go to");
    // mismatch always throws through fail, so the setter call after it runs only when the cast
    // succeeded.
    auto mismatch = [&](const char* protocol) {
        fail(c.path, "connection " + c.property + ": " + owner->className() + " is not a " + protocol);
    };
    // Table and collection views are matched before the general scroll view case, so their
    // "delegate" becomes the list delegate, not the scroll delegate.
    if (auto table = std::dynamic_pointer_cast<UITableView>(c.object)) {
        if (c.property == "dataSource") {
            auto ds = std::dynamic_pointer_cast<UITableViewDataSource>(owner);
            if (!ds)
                mismatch("UITableViewDataSource");
            table->setDataSource(ds);
            return;
        }
        if (c.property == "delegate") {
            auto d = std::dynamic_pointer_cast<UITableViewDelegate>(owner);
            if (!d)
                mismatch("UITableViewDelegate");
            table->setDelegate(d);
            return;
        }
    }
    if (auto collection = std::dynamic_pointer_cast<UICollectionView>(c.object)) {
        if (c.property == "dataSource") {
            auto ds = std::dynamic_pointer_cast<UICollectionViewDataSource>(owner);
            if (!ds)
                mismatch("UICollectionViewDataSource");
            collection->setDataSource(ds);
            return;
        }
        if (c.property == "delegate") {
            auto d = std::dynamic_pointer_cast<UICollectionViewDelegate>(owner);
            if (!d)
                mismatch("UICollectionViewDelegate");
            collection->setDelegate(d);
            return;
        }
    }
    if (auto field = std::dynamic_pointer_cast<UITextField>(c.object); field && c.property == "delegate") {
        auto d = std::dynamic_pointer_cast<UITextFieldDelegate>(owner);
        if (!d)
            mismatch("UITextFieldDelegate");
        field->setDelegate(d);
        return;
    }
    if (auto scroll = std::dynamic_pointer_cast<UIScrollView>(c.object); scroll && c.property == "delegate") {
        auto d = std::dynamic_pointer_cast<UIScrollViewDelegate>(owner);
        if (!d)
            mismatch("UIScrollViewDelegate");
        scroll->setScrollDelegate(d);
        return;
    }
    // Any pair not matched above ends here, for example a label with "delegate".
    fail(c.path, c.object->className() + " has no connection " + c.property);
}

// Resolves everything buildView recorded, in this order. awakeFromNib runs last, so each view
// wakes with its outlets, actions and delegates already in place.
void SceneBuilder::finish(const std::shared_ptr<NSObject>& owner, const nlohmann::json* ownerOutlets, bool complete)
{
    // Outlets listed on nodes are always checked for completeness, whatever complete says; only
    // the owner's outlets honour the flag.
    for (auto& n : nodeOutlets_)
        bindOutlets(*n.object, n.outlets, n.path, true);
    // The owner's own outlets are bound only when both an owner and its outlet list are given,
    // under the path "owner".
    if (owner && ownerOutlets)
        bindOutlets(*owner, *ownerOutlets, "owner", complete);
    connectActions(owner, complete);
    for (auto& c : connections_)
        connect(c, owner);
    // Views wake in build order, so a parent wakes before its children.
    for (auto& v : built_)
        v->awakeFromNib();
}

} // namespace platform
