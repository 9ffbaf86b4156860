#pragma once

#include "platform/foundation/NSObject.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class UIView;

// Builds the objects of one scope of a scene file (a scene, a nib or a cell prototype) and connects them:
// outlets to members, actions to the scope's owner, data sources and delegates to the owner. Every
// fault throws SceneError with the file and the path of the node.
class SceneBuilder {
public:
    explicit SceneBuilder(std::string where);

    // Builds a view node and everything under it.
    std::shared_ptr<UIView> buildView(const nlohmann::json& node, const std::string& path);
    // Sets properties from a "properties" object on any registered object.
    void applyProperties(
        NSObject& object, const std::string& className, const nlohmann::json& properties, const std::string& path);
    // Connects the scope to its owner: the owner's outlets (every declared one must be given when
    // `complete`), the nodes' own outlets, the actions (every declared one must be sent by some control
    // when `complete`) and the data-source and delegate connections. Then wakes every built view.
    void finish(const std::shared_ptr<NSObject>& owner, const nlohmann::json* ownerOutlets, bool complete);

    const std::map<std::string, std::shared_ptr<NSObject>>& objects() const { return ids_; }

private:
    struct NodeOutlets {
        std::shared_ptr<NSObject> object;
        nlohmann::json outlets;
        std::string path;
    };
    struct ActionLink {
        std::shared_ptr<NSObject> control;
        std::string action;
        std::string event;
        std::string path;
    };
    struct Connection {
        std::shared_ptr<NSObject> object;
        std::string property;
        std::string path;
    };

    [[noreturn]] void fail(const std::string& path, const std::string& message) const;
    void bindOutlets(NSObject& target, const nlohmann::json& outlets, const std::string& path, bool complete);
    void connectActions(const std::shared_ptr<NSObject>& owner, bool complete);
    void connect(const Connection& connection, const std::shared_ptr<NSObject>& owner);
    void addPrototypes(const std::shared_ptr<UIView>& list, const nlohmann::json& prototypes, const std::string& path);
    void placeSubview(const std::shared_ptr<UIView>& parent, const std::shared_ptr<UIView>& child);

    std::string where_;
    std::map<std::string, std::shared_ptr<NSObject>> ids_;
    std::vector<std::shared_ptr<UIView>> built_;
    std::vector<NodeOutlets> nodeOutlets_;
    std::vector<ActionLink> actions_;
    std::vector<Connection> connections_;
};

// Builds one cell (or reusable view) from a prototype node, as its own scope with the cell as owner.
std::shared_ptr<UIView> buildPrototype(const std::string& where, const nlohmann::json& node);

} // namespace platform
