#include "app/LeftoverCleanup.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/LeftoverSweep.h"
#include "platform/foundation/TemporaryName.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PHPhotoLibrary.h"

using platform::TemporaryName;

void removeLeftoversOfEndedRuns()
{
    const platform::LeftoverSweep sweep;
    const auto& defaults = platform::UserDefaults::standardUserDefaults().folder();
    sweep.removeIn(defaults, TemporaryName::atomicWrite, platform::UserDefaults::isKeyFileName);
    sweep.removeIn(defaults, TemporaryName::atomicWriteWithPid, platform::UserDefaults::isKeyFileName);
    // The library is a person's folder: only the library's own incoming copies go, nothing that merely
    // looks like another writer's name.
    sweep.removeIn(platform::PHPhotoLibrary::sharedPhotoLibrary().libraryFolder(), TemporaryName::incoming);
    const auto& files = platform::FileManager::defaultManager();
    const std::filesystem::path workingFolders[] = { files.temporaryDirectory(), files.documentsDirectory() };
    for (const auto& folder : workingFolders) {
        // A save's spool, its working file written beside its fixed name, and the remux's output.
        for (const auto* writer : { &TemporaryName::transfer, &TemporaryName::atomicWrite, &TemporaryName::remux })
            sweep.removeIn(folder, *writer);
        // A save empties these folders when it starts and ends; what a killed save left (its working file
        // under the fixed name, a remuxed file) goes now, unless another copy may be saving.
        sweep.removeAllIn(folder);
    }
}
