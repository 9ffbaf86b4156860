#pragma once

// Small media files made at test time with the ffmpeg program.

#include "platform/foundation/Subprocess.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <fstream>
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

} // namespace testmedia
