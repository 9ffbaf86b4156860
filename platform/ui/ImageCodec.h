/*
 * Declares a bitmap of width, height and a byte buffer, plus functions that decode image data into
 * one or encode one as JPEG or PNG, each result optional.
 */
#pragma once

#include "platform/foundation/Data.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::imagecodec {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

std::optional<Bitmap> decode(const Data& bytes);
std::optional<Data> encodeJPEG(const Bitmap& bitmap, int quality);
std::optional<Data> encodePNG(const Bitmap& bitmap);

} // namespace platform::imagecodec
