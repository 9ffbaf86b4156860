#pragma once

#include <ostream>
#include <string_view>

// How one download-and-save ended.
enum class DownloadStatus {
    permissionError, // the photo library refused the item: the user denied access
    connectionError, // the transfer failed while the device is offline
    storageError, // no space left, for the transfer, the working file or the photo library
    otherError,
    success, // the item is in the photo library
};

std::string_view toString(DownloadStatus status);
std::ostream& operator<<(std::ostream& out, DownloadStatus status);
