#include "app/LeftoverCleanup.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/LeftoverSweep.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PHPhotoLibrary.h"

void removeLeftoversOfEndedRuns()
{
    const platform::LeftoverSweep sweep;
    sweep.removeIn(platform::UserDefaults::standardUserDefaults().folder());
    sweep.removeIn(platform::PHPhotoLibrary::sharedPhotoLibrary().libraryFolder());
    const auto& files = platform::FileManager::defaultManager();
    const std::filesystem::path workingFolders[] = { files.temporaryDirectory(), files.documentsDirectory() };
    for (const auto& folder : workingFolders) {
        sweep.removeIn(folder);
        // A save empties these folders when it starts and ends; what a killed save left (its working file
        // under the fixed name, a remuxed file) goes now, unless another copy may be saving.
        sweep.removeAllIn(folder);
    }
}
