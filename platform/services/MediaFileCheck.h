#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// Whether a file really is what it is offered as: a picture that decodes completely (JPEG, PNG or WebP,
// told by its bytes, not its name) or a video that a player could play (a container libavformat reads,
// with a video stream whose codec it can decode, and more than one frame).
class MediaFileCheck {
public:
    enum class ImageFormat { jpeg, png, webp };

    static std::optional<ImageFormat> decodableImage(const std::filesystem::path& path);
    // The file name extension for a playable video (".mov" for QuickTime, ".mp4", ...), absent when the
    // file is not one.
    static std::optional<std::string> playableVideo(const std::filesystem::path& path);
    static std::string extension(ImageFormat format);
};

} // namespace platform
