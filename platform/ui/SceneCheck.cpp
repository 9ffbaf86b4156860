/*
 * Checks every storyboard and nib by loading it through the same loaders the app uses, and
 * collects each failure message into one list instead of stopping at the first. filesIn gathers
 * the JSON files of one kind across all roots, keyed by file stem, so a name under an earlier root
 * hides the same name under later roots. Each storyboard is checked by instantiating every one of
 * its scenes. Each nib is instantiated with a freshly made owner when it names an owner class. All
 * storyboards are checked before any nib, and within each kind files go in name order.
 */
#include "platform/ui/SceneCheck.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/SceneResources.h"
#include "platform/ui/UINib.h"
#include "platform/ui/UIStoryboard.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace platform {

namespace {

// The files of a kind, the first root winning for a name, as the loader finds them.
std::map<std::string, std::filesystem::path> filesIn(
    const std::vector<std::filesystem::path>& roots, const std::string& kind)
{
    // Keyed by stem, and emplace keeps an existing entry, so with roots ordered as
    // SceneResources::roots gives them, an added root shadows the app's resources for the same
    // name.
    std::map<std::string, std::filesystem::path> files;
    for (auto& root : roots) {
        // With the error_code overload, a root lacking this kind's folder yields no entries
        // instead of throwing.
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(root / kind, ec))
            if (entry.path().extension() == ".json")
                files.emplace(entry.path().stem().string(), entry.path());
    }
    return files;
}

void checkStoryboard(const std::string& name, const std::filesystem::path& path, std::vector<std::string>& faults)
{
    auto storyboard = UIStoryboard::loadFile(path);
    if (!storyboard) {
        faults.push_back(storyboard.error());
        return;
    }
    auto ids = storyboard.value()->sceneIdentifiers();
    auto initial = storyboard.value()->initialSceneIdentifier();
    // An empty initial identifier is not a fault; a non-empty one must be among the scene
    // identifiers.
    if (!initial.empty() && std::find(ids.begin(), ids.end(), initial) == ids.end())
        faults.push_back(name + ".json: the initial scene " + initial + " does not exist");
    // Every scene is instantiated, not only the initial one, so each failing scene adds its own
    // message.
    for (auto& id : ids)
        if (auto made = storyboard.value()->instantiateViewController(id); !made)
            faults.push_back(made.error());
}

void checkNib(const std::string& name, const std::filesystem::path& path, std::vector<std::string>& faults)
{
    auto nib = UINib::loadFile(path);
    if (!nib) {
        faults.push_back(nib.error());
        return;
    }
    std::shared_ptr<NSObject> owner;
    auto ownerClass = nib.value()->ownerClass();
    // A nib without an owner class is instantiated with a null owner.
    if (!ownerClass.empty()) {
        owner = ClassRegistry::shared().make(ownerClass);
        if (!owner) {
            faults.push_back(name + ".json: the owner class " + ownerClass + " is unknown or cannot be made");
            // The nib is not instantiated without its owner, so this one message stands for the
            // file.
            return;
        }
    }
    if (auto views = nib.value()->instantiate(owner); !views)
        faults.push_back(views.error());
}

} // namespace

std::vector<std::string> checkAllScenes() { return checkAllScenes(SceneResources::roots()); }

std::vector<std::string> checkAllScenes(const std::vector<std::filesystem::path>& roots)
{
    std::vector<std::string> faults;
    // std::map iterates in name order, which fixes the order of the messages.
    for (auto& [name, path] : filesIn(roots, "storyboards"))
        checkStoryboard(name, path, faults);
    for (auto& [name, path] : filesIn(roots, "nibs"))
        checkNib(name, path, faults);
    return faults;
}

} // namespace platform
