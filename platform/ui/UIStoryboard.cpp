/*
 * Loads a storyboard document, merges in the one-file-per-scene folder beside it, and builds view
 * controllers from its scenes. load turns a name into a path and hands it to loadFile, which reads
 * and checks the document and calls addSceneFolder. instantiateViewController checks a scene's
 * keys and class against ClassRegistry, makes the controller, then lets SceneBuilder apply
 * properties, build the view and connect outlets. Any SceneError thrown while building becomes the
 * returned error string. The storyboard must be owned by a shared_ptr, because instantiation calls
 * shared_from_this.
 */
#include "platform/ui/UIStoryboard.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/SceneBuilder.h"
#include "platform/ui/SceneResources.h"
#include "platform/ui/UIViewController.h"

#include <algorithm>

namespace platform {

UIStoryboard::UIStoryboard(std::string name, std::string file, std::shared_ptr<const nlohmann::json> document)
    : name_(std::move(name))
    , file_(std::move(file))
    , document_(std::move(document))
{
}

Expected<std::shared_ptr<UIStoryboard>, std::string> UIStoryboard::load(const std::string& name)
{
    // locate yields an empty optional when no such storyboard file is found, which becomes the
    // error here.
    auto path = SceneResources::locate("storyboards", name);
    if (!path)
        return unexpected("no storyboard named " + name);
    return loadFile(*path);
}

Expected<std::shared_ptr<UIStoryboard>, std::string> UIStoryboard::loadFile(const std::filesystem::path& file)
{
    const auto* path = &file;
    std::string error;
    auto document = SceneResources::read(*path, error);
    if (!document)
        return unexpected(error);
    // Later code indexes "scenes" directly, so a document without a "scenes" object is rejected
    // here.
    if (!document->contains("scenes") || !(*document)["scenes"].is_object())
        return unexpected(path->filename().string() + ": a storyboard needs a \"scenes\" object");
    auto withFolder = addSceneFolder(*path, document);
    if (!withFolder)
        return unexpected(withFolder.error());
    // For storyboards/Main.json the name is "Main" and the file is "Main.json"; the file name
    // prefixes every error message.
    return std::make_shared<UIStoryboard>(path->stem().string(), path->filename().string(), withFolder.value());
}

Expected<std::shared_ptr<const nlohmann::json>, std::string> UIStoryboard::addSceneFolder(
    const std::filesystem::path& file, std::shared_ptr<const nlohmann::json> document)
{
    // A storyboard's scenes may also live one per file in the folder named after it (storyboards/Main/FindVC.json
    // holds the scene "FindVC"), so that screens keep their scenes apart.
    auto folder = file.parent_path() / file.stem();
    std::error_code ec;
    // With an error_code, a missing folder or a filesystem failure gives false rather than
    // throwing, and the document is returned unchanged.
    if (!std::filesystem::is_directory(folder, ec))
        return document;
    std::vector<std::filesystem::path> files;
    // A failing iterator sets ec and yields no entries; only regular files ending in .json count
    // as scenes.
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Directory order is unspecified, so sorting makes the merge order, and which bad file is
    // reported first, the same on every run.
    std::sort(files.begin(), files.end());
    // The input is const, so the scenes are merged into a copy and the original document is left
    // as it was.
    auto merged = std::make_shared<nlohmann::json>(*document);
    auto& scenes = (*merged)["scenes"];
    for (auto& sceneFile : files) {
        std::string error;
        auto scene = SceneResources::read(sceneFile, error);
        if (!scene)
            return unexpected(file.stem().string() + "/" + error);
        auto identifier = sceneFile.stem().string();
        // A scene defined both in the main file and by a folder file is an error rather than one
        // silently replacing the other.
        if (scenes.contains(identifier))
            return unexpected(file.stem().string() + "/" + sceneFile.filename().string() + ": the scene " + identifier
                + " is defined twice");
        scenes[identifier] = *scene;
    }
    return std::shared_ptr<const nlohmann::json>(std::move(merged));
}

std::vector<std::string> UIStoryboard::sceneIdentifiers() const
{
    std::vector<std::string> ids;
    // This relies on "scenes" existing, as loadFile checks; the order is the json object's key
    // order.
    for (auto& [id, scene] : (*document_)["scenes"].items())
        ids.push_back(id);
    return ids;
}

std::string UIStoryboard::initialSceneIdentifier() const
{
    auto it = document_->find("initialScene");
    // A missing or non-string "initialScene" gives an empty string, which
    // instantiateInitialViewController reports as no initial scene.
    return it != document_->end() && it->is_string() ? it->get<std::string>() : "";
}

Expected<std::shared_ptr<UIViewController>, std::string> UIStoryboard::instantiateInitialViewController()
{
    auto initial = initialSceneIdentifier();
    if (initial.empty())
        return unexpected(file_ + ": no initial scene");
    return instantiateViewController(initial);
}

Expected<std::shared_ptr<UIViewController>, std::string> UIStoryboard::instantiateViewController(
    const std::string& identifier)
{
    // The scene lookup assumes "scenes" exists, as loadFile ensures for documents it loads.
    const auto& scenes = (*document_)["scenes"];
    auto it = scenes.find(identifier);
    if (it == scenes.end())
        return unexpected(file_ + ": no scene with the identifier " + identifier);
    const auto& scene = *it;
    const std::string where = file_ + ": scene " + identifier;
    if (!scene.is_object())
        return unexpected(where + ": a scene must be an object");
    // Only these four keys are allowed, so a misspelt key such as "outlet" fails instead of being
    // ignored.
    for (auto& [key, value] : scene.items())
        if (key != "class" && key != "properties" && key != "view" && key != "outlets")
            return unexpected(where + ": unknown key \"" + key + "\"");
    // "class" defaults to the identifier, so a scene may omit it; any other value is rejected.
    const std::string className = scene.value("class", identifier);
    if (className != identifier)
        return unexpected(where + ": the identifier must equal the class name, here " + className);
    auto& registry = ClassRegistry::shared();
    // Errors come in order: unregistered class, class not derived from UIViewController, then an
    // instance that cannot be made or cast.
    if (!registry.find(className))
        return unexpected(where + ": unknown class " + className);
    if (!registry.isKindOf(className, "UIViewController"))
        return unexpected(where + ": class " + className + " is not a view controller");
    auto controller = std::dynamic_pointer_cast<UIViewController>(registry.make(className));
    if (!controller)
        return unexpected(where + ": class " + className + " cannot be made");
    try {
        SceneBuilder builder(where);
        if (scene.contains("properties"))
            builder.applyProperties(*controller, className, scene["properties"], "controller");
        if (scene.contains("view"))
            controller->setSceneView(builder.buildView(scene["view"], "view"));
        // A static empty object keeps a valid pointer to pass when the scene has no "outlets".
        static const nlohmann::json none = nlohmann::json::object();
        // finish runs after the properties and view are in place, so outlets can be connected to
        // the built views.
        builder.finish(controller, scene.contains("outlets") ? &scene["outlets"] : &none, true);
    } catch (const SceneError& e) {
        return unexpected(std::string(e.what()));
    }
    // Reached only when building succeeded; the link back to this storyboard needs it to be owned
    // by a shared_ptr.
    controller->setStoryboard(shared_from_this());
    return controller;
}

} // namespace platform
