/*
 * Turns JPEG, PNG and WebP bytes into RGBA bitmaps, and RGBA bitmaps into JPEG or PNG bytes,
 * through libjpeg, libpng's simplified API and libwebp. decode chooses a decoder from the leading
 * bytes. Each decoder reads the image's dimensions first and rejects images over maxPixels before
 * allocating any pixels. Each decoder and encoder returns nullopt on any failure, and libjpeg
 * errors jump back to a setjmp point that cleans up.
 */
#include "platform/ui/ImageCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

namespace platform::imagecodec {

namespace {

// Larger images than this are refused rather than decoded: the input may come from anywhere.
constexpr long long maxPixels = 64LL * 1024 * 1024;

// manager must come first, so the jpeg_error_mgr pointer that libjpeg hands back can be
// reinterpreted as the whole JpegError.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool truncated = false;
};

void jpegFail(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    // libjpeg requires error_exit not to return, so control jumps to the setjmp in the function
    // doing the work, which destroys the libjpeg object and returns nullopt.
    std::longjmp(error->jump, 1);
}

// libjpeg pads a file that ends early with grey and only warns; a picture that is cut off is no picture.
void jpegWarning(j_common_ptr info, int level)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    // A negative level is a warning; only the early-end warning is recorded, and every other
    // message is ignored.
    if (level < 0 && error->manager.msg_code == JWRN_JPEG_EOF)
        error->truncated = true;
}
// Keeps libjpeg from printing messages.
void jpegNoOutput(j_common_ptr) { }

std::optional<Bitmap> decodeJPEG(const Data& bytes)
{
    jpeg_decompress_struct info {};
    JpegError error {};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegWarning;
    error.manager.output_message = jpegNoOutput;
    Bitmap bitmap;
    std::vector<std::uint8_t> row;
    // bitmap and row are declared before this point, so a jump back here does not skip objects
    // created during decoding.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    // Requests three-channel RGB output whatever the stored colour space, so each scanline holds
    // width × 3 bytes.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Output dimensions are known only after jpeg_start_decompress. Example: 8192 × 8192 equals
    // maxPixels and is allowed, while 8193 × 8192 is refused.
    if (static_cast<long long>(info.output_width) * info.output_height > maxPixels) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    bitmap.width = static_cast<int>(info.output_width);
    bitmap.height = static_cast<int>(info.output_height);
    bitmap.rgba.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height * 4);
    row.resize(static_cast<std::size_t>(bitmap.width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = { row.data() };
        // output_scanline is read before the call because jpeg_read_scanlines advances it.
        std::size_t y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < bitmap.width; ++x) {
            auto* out = &bitmap.rgba[(y * bitmap.width + x) * 4];
            // Copies the RGB triple and makes the pixel opaque.
            std::memcpy(out, &row[x * 3], 3);
            out[3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // A truncated file is decoded in full and cleaned up first, then rejected.
    if (error.truncated)
        return std::nullopt;
    return bitmap;
}

std::optional<Bitmap> decodePNG(const Data& bytes)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    // Reads only the header; input that libpng does not accept fails here.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    if (static_cast<long long>(image.width) * image.height > maxPixels) {
        png_image_free(&image);
        return std::nullopt;
    }
    // The format is set after the header is read, so finish_read converts any stored format to
    // 8-bit RGBA; PNG_IMAGE_SIZE is then width × height × 4.
    image.format = PNG_FORMAT_RGBA;
    Bitmap bitmap;
    bitmap.width = static_cast<int>(image.width);
    bitmap.height = static_cast<int>(image.height);
    bitmap.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 lets libpng derive the stride from the width and format; there is no
    // background colour or colour map.
    if (!png_image_finish_read(&image, nullptr, bitmap.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return bitmap;
}

std::optional<Bitmap> decodeWebP(const Data& bytes)
{
    int width = 0, height = 0;
    // Reads only the dimensions from the header, before any buffer is allocated.
    if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height))
        return std::nullopt;
    if (static_cast<long long>(width) * height > maxPixels)
        return std::nullopt;
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // The stride of width × 4 matches the tightly packed buffer allocated above.
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), bitmap.rgba.data(), bitmap.rgba.size(), width * 4))
        return std::nullopt;
    return bitmap;
}

} // namespace

std::optional<Bitmap> decode(const Data& bytes)
{
    // The leading bytes checked in turn choose the decoder; input that matches none, including
    // input shorter than three bytes, yields nullopt.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return decodeJPEG(bytes);
    static const std::uint8_t pngSignature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0)
        return decodePNG(bytes);
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0
        && std::memcmp(bytes.data() + 8, "WEBP", 4) == 0)
        return decodeWebP(bytes);
    return std::nullopt;
}

std::optional<Data> encodeJPEG(const Bitmap& bitmap, int quality)
{
    // A bitmap with no pixels cannot be encoded.
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return std::nullopt;
    jpeg_compress_struct info {};
    JpegError error {};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.output_message = jpegNoOutput;
    // jpeg_mem_dest fills buffer and size as it writes; the buffer is released with std::free on
    // both the error path and the success path.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.width) * 3);
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return std::nullopt;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(bitmap.width);
    info.image_height = static_cast<JDIMENSION>(bitmap.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const auto* in = &bitmap.rgba[static_cast<std::size_t>(info.next_scanline) * bitmap.width * 4];
        for (int x = 0; x < bitmap.width; ++x) {
            // Transparent pixels become black, as on the phone.
            unsigned alpha = in[x * 4 + 3];
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = static_cast<std::uint8_t>(in[x * 4 + c] * alpha / 255);
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out after finish_compress has completed the buffer, and before it is
    // freed.
    Data out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::optional<Data> encodePNG(const Bitmap& bitmap)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(bitmap.width);
    image.height = static_cast<png_uint_32>(bitmap.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // A null buffer makes this first call only compute the size needed.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.rgba.data(), 0, nullptr))
        return std::nullopt;
    Data out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.rgba.data(), 0, nullptr))
        return std::nullopt;
    // The second call stores the number of bytes actually written in size, so the vector is
    // trimmed to that.
    out.resize(size);
    return out;
}

} // namespace platform::imagecodec
