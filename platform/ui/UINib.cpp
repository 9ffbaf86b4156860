/*
 * Finds a nib's JSON file, checks its shape, then builds its top-level views and wires them to an
 * optional owner. load goes from a name to a path and then to loadFile; named does the same but
 * prints the error and returns null. instantiate checks the whole document and the owner before it
 * builds anything, so a bad key or a wrong owner fails before any view is made.
 */
#include "platform/ui/UINib.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/SceneBuilder.h"
#include "platform/ui/SceneResources.h"
#include "platform/ui/UIView.h"

#include <iostream>

namespace platform {

UINib::UINib(std::string name, std::string file, std::shared_ptr<const nlohmann::json> document)
    : name_(std::move(name))
    , file_(std::move(file))
    , document_(std::move(document))
{
}

Expected<std::shared_ptr<UINib>, std::string> UINib::load(const std::string& name)
{
    // A name with no file under "nibs" fails with an error instead of a path.
    auto path = SceneResources::locate("nibs", name);
    if (!path)
        return unexpected("no nib named " + name);
    return loadFile(*path);
}

Expected<std::shared_ptr<UINib>, std::string> UINib::loadFile(const std::filesystem::path& file)
{
    const auto* path = &file;
    std::string error;
    auto document = SceneResources::read(*path, error);
    if (!document)
        return unexpected(error);
    // Only "views" is required here; the other keys are checked later, in instantiate.
    if (!document->contains("views") || !(*document)["views"].is_array())
        return unexpected(path->filename().string() + ": a nib needs a \"views\" list");
    // The nib's name is the file stem: "Card.json" gives the name "Card" and the file "Card.json"
    // used in messages.
    return std::make_shared<UINib>(path->stem().string(), path->filename().string(), document);
}

std::shared_ptr<UINib> UINib::named(const std::string& name)
{
    auto nib = load(name);
    if (!nib) {
        std::cerr << nib.error() << '\n';
        return nullptr;
    }
    return nib.value();
}

std::string UINib::ownerClass() const
{
    auto it = document_->find("ownerClass");
    // A missing "ownerClass", or one that is not a string, counts as needing no owner.
    return it != document_->end() && it->is_string() ? it->get<std::string>() : "";
}

Expected<std::vector<std::shared_ptr<UIView>>, std::string> UINib::instantiate(
    const std::shared_ptr<NSObject>& owner) const
{
    const auto& doc = *document_;
    // Any top-level key other than the three known ones rejects the whole nib.
    for (auto& [key, value] : doc.items())
        if (key != "ownerClass" && key != "outlets" && key != "views")
            return unexpected(file_ + ": unknown key \"" + key + "\"");
    const std::string expected = ownerClass();
    if (!expected.empty() && !owner)
        return unexpected(file_ + ": the nib needs an owner of class " + expected);
    // The check goes through ClassRegistry::isKindOf rather than comparing names, so an owner
    // whose class is a kind of the expected one passes.
    if (owner && !expected.empty() && !ClassRegistry::shared().isKindOf(owner->className(), expected))
        return unexpected(file_ + ": the owner must be a " + expected + ", not a " + owner->className());
    if (doc.contains("outlets") && !owner)
        return unexpected(file_ + ": the nib connects owner outlets but was loaded without an owner");
    std::vector<std::shared_ptr<UIView>> views;
    try {
        SceneBuilder builder(file_);
        std::size_t index = 0;
        // Each view gets a path like "views[2]", so builder errors can name the node that failed.
        for (auto& node : doc["views"])
            views.push_back(builder.buildView(node, "views[" + std::to_string(index++) + "]"));
        static const nlohmann::json none = nlohmann::json::object();
        // With an owner but no "outlets" key, finish gets an empty object rather than null;
        // without an owner it gets null and false.
        builder.finish(owner, owner ? (doc.contains("outlets") ? &doc["outlets"] : &none) : nullptr, owner != nullptr);
    } catch (const SceneError& e) {
        // A SceneError thrown while building or finishing discards every view built so far.
        return unexpected(std::string(e.what()));
    }
    return views;
}

Expected<std::vector<std::shared_ptr<UIView>>, std::string> loadNibNamed(
    const std::string& name, const std::shared_ptr<NSObject>& owner)
{
    auto nib = UINib::load(name);
    if (!nib)
        return unexpected(nib.error());
    return nib.value()->instantiate(owner);
}

} // namespace platform
