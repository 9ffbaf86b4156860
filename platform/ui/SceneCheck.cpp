#include "platform/ui/SceneCheck.h"

#include "platform/ui/ClassRegistry.h"
#include "platform/ui/SceneResources.h"
#include "platform/ui/UINib.h"
#include "platform/ui/UIStoryboard.h"

#include <filesystem>
#include <set>

namespace platform {

namespace {

std::set<std::string> namesIn(const std::string& kind)
{
    std::set<std::string> names;
    for (auto& root : SceneResources::roots()) {
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(root / kind, ec))
            if (entry.path().extension() == ".json")
                names.insert(entry.path().stem().string());
    }
    return names;
}

void checkStoryboard(const std::string& name, std::vector<std::string>& faults)
{
    auto storyboard = UIStoryboard::load(name);
    if (!storyboard) {
        faults.push_back(storyboard.error());
        return;
    }
    auto ids = storyboard.value()->sceneIdentifiers();
    auto initial = storyboard.value()->initialSceneIdentifier();
    if (!initial.empty() && std::find(ids.begin(), ids.end(), initial) == ids.end())
        faults.push_back(name + ".json: the initial scene " + initial + " does not exist");
    for (auto& id : ids)
        if (auto made = storyboard.value()->instantiateViewController(id); !made)
            faults.push_back(made.error());
}

void checkNib(const std::string& name, std::vector<std::string>& faults)
{
    auto nib = UINib::load(name);
    if (!nib) {
        faults.push_back(nib.error());
        return;
    }
    std::shared_ptr<NSObject> owner;
    auto ownerClass = nib.value()->ownerClass();
    if (!ownerClass.empty()) {
        owner = ClassRegistry::shared().make(ownerClass);
        if (!owner) {
            faults.push_back(name + ".json: the owner class " + ownerClass + " is unknown or cannot be made");
            return;
        }
    }
    if (auto views = nib.value()->instantiate(owner); !views)
        faults.push_back(views.error());
}

} // namespace

std::vector<std::string> checkAllScenes()
{
    std::vector<std::string> faults;
    for (auto& name : namesIn("storyboards"))
        checkStoryboard(name, faults);
    for (auto& name : namesIn("nibs"))
        checkNib(name, faults);
    return faults;
}

} // namespace platform
