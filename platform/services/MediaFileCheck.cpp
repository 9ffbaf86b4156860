#include "platform/services/MediaFileCheck.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <memory>
#include <png.h>
#include <vector>
#include <webp/decode.h>

namespace platform {

namespace {
// The first bytes of a file: enough to tell the picture formats apart before anything is decoded.
std::vector<unsigned char> readHead(std::FILE* file, std::size_t count)
{
    std::vector<unsigned char> head(count);
    head.resize(std::fread(head.data(), 1, count, file));
    std::rewind(file);
    return head;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool endedEarly;
};

void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Warnings about odd but harmless markers are common in camera files; data that ends early is damage
// (the library would fill the rest of the picture with grey).
void jpegWarning(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0 && errors->manager.msg_code == JWRN_JPEG_EOF)
        errors->endedEarly = true;
}

// Decodes every scan line: a file cut short or damaged in its data fails here, not only in its header.
// No object with a destructor lives between setjmp and longjmp.
bool decodesAsJpeg(std::FILE* file, std::vector<unsigned char>& row)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.emit_message = jpegWarning;
    errors.endedEarly = false;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    row.resize(static_cast<std::size_t>(info.output_width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = { row.data() };
        jpeg_read_scanlines(&info, rows, 1);
    }
    const bool complete = !errors.endedEarly;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return complete;
}

bool decodesAsPng(std::FILE* file)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file))
        return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    const bool decoded = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return decoded;
}

// Fed piece by piece: only the decoded picture is held, not the file.
bool decodesAsWebp(std::FILE* file)
{
    WebPIDecoder* decoder = WebPINewDecoder(nullptr);
    if (!decoder)
        return false;
    std::vector<std::uint8_t> piece(64 * 1024);
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    while (status == VP8_STATUS_SUSPENDED) {
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), file);
        if (got == 0)
            break;
        status = WebPIAppend(decoder, piece.data(), got);
    }
    int width = 0, height = 0;
    const bool decoded = status == VP8_STATUS_OK && WebPIDecGetRGB(decoder, nullptr, &width, &height, nullptr);
    WebPIDelete(decoder);
    return decoded && width > 0 && height > 0;
}

bool startsWith(
    const std::vector<unsigned char>& bytes, std::initializer_list<unsigned char> prefix, std::size_t at = 0)
{
    if (bytes.size() < at + prefix.size())
        return false;
    std::size_t i = at;
    for (unsigned char c : prefix) {
        if (bytes[i++] != c)
            return false;
    }
    return true;
}

// Owns the demuxer of one check.
struct OpenedInput {
    AVFormatContext* context = nullptr;
    AVPacket* packet = av_packet_alloc();
    ~OpenedInput()
    {
        av_packet_free(&packet);
        avformat_close_input(&context);
    }
};

bool headerNamesVideo(const AVFormatContext* context)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* codec = context->streams[i]->codecpar;
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->codec_id != AV_CODEC_ID_NONE && codec->width > 0
            && codec->height > 0 && codec->extradata)
            return true;
    }
    return false;
}

// A player needs frames to show: a still picture read as a one-frame "video" does not count.
bool hasFramesToPlay(OpenedInput& input, int stream)
{
    int videoPackets = 0;
    for (int read = 0; read < 500 && videoPackets < 2; ++read) {
        if (av_read_frame(input.context, input.packet) < 0)
            break;
        if (input.packet->stream_index == stream && !(input.packet->flags & AV_PKT_FLAG_CORRUPT))
            ++videoPackets;
        av_packet_unref(input.packet);
    }
    return videoPackets >= 2;
}

// The remux's rule for a download cut short, without reading the media: a container whose index sits at
// the front still opens when the file ends early, but then its index declares packets that lie, wholly or
// in part, past the end of the file. Every packet the index declares for a picture or sound stream must be
// there.
bool holdsEveryDeclaredPacket(AVFormatContext* context, std::int64_t fileSize)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        const AVMediaType type = stream->codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) || stream->nb_frames <= 0)
            continue;
        const int entries = avformat_index_get_entries_count(stream);
        std::int64_t present = 0;
        for (int k = 0; k < entries; ++k) {
            const AVIndexEntry* entry = avformat_index_get_entry(stream, k);
            if (entry && entry->pos >= 0 && entry->pos + entry->size <= fileSize)
                ++present;
        }
        if (entries > 0 && present < stream->nb_frames)
            return false;
    }
    return true;
}

std::string videoExtension(const AVInputFormat* format, const std::filesystem::path& path)
{
    std::string name = format->name;
    std::string given = path.extension().string();
    for (char& c : given)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.find("mov") != std::string::npos)
        return given == ".mov" || given == ".m4v" ? given : ".mp4";
    if (name.find("matroska") != std::string::npos)
        return given == ".webm" ? ".webm" : ".mkv";
    if (name == "avi")
        return ".avi";
    if (name == "mpegts")
        return ".ts";
    return given.empty() ? ".video" : given;
}
} // namespace

// The decoders read the file as they go: a large file offered as a picture (a video, say) costs only the
// bytes that tell it apart, and a real picture only its decoded rows.
std::optional<MediaFileCheck::ImageFormat> MediaFileCheck::decodableImage(const std::filesystem::path& path)
{
    OpenFile file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        return std::nullopt;
    const auto head = readHead(file.get(), 12);
    std::vector<unsigned char> row;
    if (startsWith(head, { 0xFF, 0xD8, 0xFF }))
        return decodesAsJpeg(file.get(), row) ? std::optional(ImageFormat::jpeg) : std::nullopt;
    if (startsWith(head, { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' }))
        return decodesAsPng(file.get()) ? std::optional(ImageFormat::png) : std::nullopt;
    if (startsWith(head, { 'R', 'I', 'F', 'F' }) && startsWith(head, { 'W', 'E', 'B', 'P' }, 8))
        return decodesAsWebp(file.get()) ? std::optional(ImageFormat::webp) : std::nullopt;
    return std::nullopt;
}

std::optional<std::string> MediaFileCheck::playableVideo(const std::filesystem::path& path)
{
    OpenedInput input;
    if (!input.packet || avformat_open_input(&input.context, path.c_str(), nullptr, nullptr) < 0)
        return std::nullopt;
    // A container whose header names the codec and the frame size (MP4 and QuickTime do) needs no probing,
    // which would decode frames of a large video for nothing.
    if (!headerNamesVideo(input.context) && avformat_find_stream_info(input.context, nullptr) < 0)
        return std::nullopt;
    const AVCodec* decoder = nullptr;
    int stream = av_find_best_stream(input.context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder)
        return std::nullopt;
    const AVCodecParameters* codec = input.context->streams[stream]->codecpar;
    if (codec->width <= 0 || codec->height <= 0 || !hasFramesToPlay(input, stream))
        return std::nullopt;
    std::error_code failure;
    const auto fileSize = std::filesystem::file_size(path, failure);
    if (failure || !holdsEveryDeclaredPacket(input.context, static_cast<std::int64_t>(fileSize)))
        return std::nullopt;
    return videoExtension(input.context->iformat, path);
}

std::string MediaFileCheck::extension(ImageFormat format)
{
    switch (format) {
    case ImageFormat::jpeg:
        return ".jpg";
    case ImageFormat::png:
        return ".png";
    case ImageFormat::webp:
        return ".webp";
    }
    return "";
}

} // namespace platform
