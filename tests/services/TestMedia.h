#pragma once

// Small media files made at test time with the ffmpeg program.

#include "platform/foundation/Subprocess.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testmedia {

inline void runFFmpeg(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), { "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-y" });
    platform::SubprocessOptions options;
    auto result = platform::runSubprocess(arguments, options);
    ASSERT_TRUE(result.succeeded()) << "ffmpeg failed: " << result.startError.message() << " status "
                                    << result.exitStatus;
}

// An H.264/AAC MP4 of the given length and frame size (small by default: a few kilobytes a second).
inline void makeVideo(
    const std::filesystem::path& path, double seconds, const std::string& size = "160x120", int rate = 15)
{
    const std::string duration = std::to_string(seconds);
    runFFmpeg({ "-f", "lavfi", "-i",
        "testsrc2=size=" + size + ":rate=" + std::to_string(rate) + ":duration=" + duration, "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=44100:duration=" + duration, "-c:v", "libx264", "-preset", "ultrafast",
        "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", "-shortest", "-movflags", "+faststart", path.string() });
}

// One still picture; the extension picks the format (.jpg, .png, .webp).
inline void makePicture(const std::filesystem::path& path)
{
    runFFmpeg({ "-f", "lavfi", "-i", "testsrc2=size=64x48", "-frames:v", "1", path.string() });
}

inline void writeText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// What a media file holds, read back with libavformat.
struct MediaInfo {
    std::string container;
    std::vector<AVCodecID> codecs;
    double seconds = 0;
    std::vector<std::int64_t> packetsPerStream;
};

inline MediaInfo probe(const std::filesystem::path& path)
{
    MediaInfo info;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0)
        return info;
    avformat_find_stream_info(context, nullptr);
    info.container = context->iformat->name;
    for (unsigned i = 0; i < context->nb_streams; ++i)
        info.codecs.push_back(context->streams[i]->codecpar->codec_id);
    info.seconds = context->duration > 0 ? static_cast<double>(context->duration) / AV_TIME_BASE : 0;
    info.packetsPerStream.assign(context->nb_streams, 0);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(context, packet) >= 0) {
        ++info.packetsPerStream[static_cast<std::size_t>(packet->stream_index)];
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return info;
}

// The same video as makeVideo, but in an MPEG-TS container, whose clock does not start at 0.
inline void makeTransportStream(const std::filesystem::path& path, double seconds)
{
    const std::string duration = std::to_string(seconds);
    runFFmpeg({ "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=15:duration=" + duration, "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=44100:duration=" + duration, "-c:v", "libx264", "-preset", "ultrafast",
        "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", "-shortest", "-f", "mpegts", path.string() });
}

// A stream copy of `input` into an MP4 whose video stream carries a display matrix turning it by
// `degrees`, as a phone writes a video recorded upright.
inline void copyWithRotation(const std::filesystem::path& input, const std::filesystem::path& output, double degrees)
{
    AVFormatContext* in = nullptr;
    ASSERT_GE(avformat_open_input(&in, input.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(in, nullptr), 0);
    AVFormatContext* out = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&out, nullptr, "mp4", output.c_str()), 0);
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(out, nullptr);
        avcodec_parameters_copy(stream->codecpar, in->streams[i]->codecpar);
        stream->codecpar->codec_tag = 0;
        stream->time_base = in->streams[i]->time_base;
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            auto* matrix = reinterpret_cast<std::int32_t*>(
                av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
            av_display_rotation_set(matrix, degrees);
        }
    }
    ASSERT_GE(avio_open(&out->pb, output.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(out, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(in, packet) >= 0) {
        const int index = packet->stream_index;
        av_packet_rescale_ts(packet, in->streams[index]->time_base, out->streams[index]->time_base);
        av_interleaved_write_frame(out, packet);
    }
    av_packet_free(&packet);
    av_write_trailer(out);
    avio_closep(&out->pb);
    avformat_free_context(out);
    avformat_close_input(&in);
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), -1 when absent.
inline long residentKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// Lets the peak of resident memory start again from what is resident now; false where that is refused.
inline bool resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return residentKiB("VmHWM") - residentKiB("VmRSS") < 1024;
}

// How a player would place a video in time and turn it: where it starts, how long it lasts, and the
// rotation of its video stream's display matrix (absent without one).
struct Placement {
    double startSeconds = -1;
    double seconds = 0;
    std::optional<double> rotation;
};

inline Placement placement(const std::filesystem::path& path)
{
    Placement found;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0)
        return found;
    avformat_find_stream_info(context, nullptr);
    if (context->start_time != AV_NOPTS_VALUE)
        found.startSeconds = static_cast<double>(context->start_time) / AV_TIME_BASE;
    found.seconds = context->duration > 0 ? static_cast<double>(context->duration) / AV_TIME_BASE : 0;
    const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) {
        std::size_t size = 0;
        const std::uint8_t* matrix = av_stream_get_side_data(context->streams[video], AV_PKT_DATA_DISPLAYMATRIX, &size);
        if (matrix && size >= 9 * sizeof(std::int32_t))
            found.rotation = av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
    }
    avformat_close_input(&context);
    return found;
}

} // namespace testmedia
