#pragma once

#include <string>

// One item to save: the address to try first, the one to fall back to, and what kind of file it is.
// For photos and normal-quality videos both addresses are the same.
struct SavedContent {
    std::string url;
    std::string secondaryUrl;
    bool isVideo = false;
    // The HD version of a video, remuxed into a QuickTime file before it is saved.
    bool isHD = false;

    bool operator==(const SavedContent&) const = default;
};
