/*
 * Installs platform hooks that report a full disk, and clears both hooks on destruction even if
 * only one was set.
 */
#include "tests/support/FullDisk.h"

#include "platform/foundation/HTTPClient.h"
#include "platform/services/PHPhotoLibrary.h"

FullDisk::~FullDisk()
{
    platform::HTTPClient::setSpoolFileOpener(nullptr);
    platform::PHPhotoLibrary::setFreeSpaceProbe(nullptr);
}

void FullDisk::fillTransferSpool()
{
    // The "e" in the mode is the glibc close-on-exec flag.
    platform::HTTPClient::setSpoolFileOpener(
        [](const std::filesystem::path&) { return std::fopen("/dev/full", "we"); });
}

void FullDisk::fillPhotoLibrary()
{
    platform::PHPhotoLibrary::setFreeSpaceProbe([](const std::filesystem::path&) { return std::uintmax_t { 0 }; });
}
