#include "platform/services/FFmpegRunner.h"

#include "platform/foundation/BackgroundWriteback.h"
#include "platform/foundation/TemporaryName.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr int failureCode = 1;

std::string avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

FFmpegOutcome failed(std::string why) { return { failureCode, std::move(why) }; }

// The input file read through a large buffer: libavformat's own file reader takes 32 KiB a call, and
// for a large video the calls cost about as much as the copying.
class InputFile {
public:
    static constexpr int bufferSize = 1 << 20;

    ~InputFile()
    {
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
        if (fd_ >= 0)
            ::close(fd_);
    }
    int open(const std::filesystem::path& path)
    {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            return AVERROR(errno);
        auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
        if (!buffer)
            return AVERROR(ENOMEM);
        io_ = avio_alloc_context(buffer, bufferSize, 0, this, &InputFile::read, nullptr, &InputFile::seek);
        if (!io_) {
            av_free(buffer);
            return AVERROR(ENOMEM);
        }
        return 0;
    }
    AVIOContext* io() const { return io_; }

private:
    static int read(void* opaque, std::uint8_t* buffer, int size)
    {
        auto* self = static_cast<InputFile*>(opaque);
        for (;;) {
            ssize_t got = ::read(self->fd_, buffer, static_cast<std::size_t>(size));
            if (got > 0)
                return static_cast<int>(got);
            if (got == 0)
                return AVERROR_EOF;
            if (errno != EINTR)
                return AVERROR(errno);
        }
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* self = static_cast<InputFile*>(opaque);
        if (whence & AVSEEK_SIZE) {
            struct stat info { };
            return ::fstat(self->fd_, &info) == 0 ? info.st_size : AVERROR(errno);
        }
        off_t at = ::lseek(self->fd_, offset, whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : at;
    }

    int fd_ = -1;
    AVIOContext* io_ = nullptr;
};

// The output file written through a large buffer, handed to the disk in steps as it grows, so the one
// sync the photo library makes of it finds little left to write. The disk is driven from a thread of its
// own: starting the writing from the remux's thread made the remux wait for the file system's journal.
class OutputFile {
public:
    static constexpr int bufferSize = 1 << 20;
    static constexpr off_t writebackStep = 8 << 20;
    static constexpr off_t maxTrailing = 64 << 20;

    ~OutputFile() { close(); }
    int open(const std::filesystem::path& path)
    {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0)
            return AVERROR(errno);
        writeback_ = std::make_unique<BackgroundWriteback>(fd_, writebackStep, maxTrailing);
        auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
        if (!buffer)
            return AVERROR(ENOMEM);
        io_ = avio_alloc_context(buffer, bufferSize, 1, this, nullptr, &OutputFile::write, &OutputFile::seek);
        if (!io_) {
            av_free(buffer);
            return AVERROR(ENOMEM);
        }
        return 0;
    }
    AVIOContext* io() const { return io_; }
    // Writes out what the buffer holds; 0 or the first error of the whole output.
    int finish()
    {
        avio_flush(io_);
        if (writeback_)
            writeback_->finished();
        return io_->error < 0 ? io_->error : 0;
    }
    void close()
    {
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
        writeback_.reset();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    static int write(void* opaque, const std::uint8_t* buffer, int size)
#else
    static int write(void* opaque, std::uint8_t* buffer, int size)
#endif
    {
        auto* self = static_cast<OutputFile*>(opaque);
        for (int done = 0; done < size;) {
            ssize_t written = ::write(self->fd_, buffer + done, static_cast<std::size_t>(size - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return AVERROR(errno);
            done += static_cast<int>(written);
        }
        self->at_ += size;
        self->writeback_->grew(self->at_);
        return size;
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        auto* self = static_cast<OutputFile*>(opaque);
        if (whence & AVSEEK_SIZE) {
            struct stat info { };
            return ::fstat(self->fd_, &info) == 0 ? info.st_size : AVERROR(errno);
        }
        off_t at = ::lseek(self->fd_, offset, whence & ~AVSEEK_FORCE);
        if (at < 0)
            return AVERROR(errno);
        self->at_ = at;
        return at;
    }

    int fd_ = -1;
    AVIOContext* io_ = nullptr;
    std::unique_ptr<BackgroundWriteback> writeback_;
    off_t at_ = 0; // the file position, kept here rather than asked of the kernel after every write
};

// Owns the contexts of one remux so every exit path frees them.
struct RemuxContexts {
    InputFile file;
    OutputFile outputFile;
    AVFormatContext* input = nullptr;
    AVFormatContext* output = nullptr;
    AVPacket* packet = av_packet_alloc();
    ~RemuxContexts()
    {
        av_packet_free(&packet);
        avformat_close_input(&input);
        if (output) {
            output->pb = nullptr; // the output file's own
            avformat_free_context(output);
        }
    }
};

// The streams the ffmpeg program picks without a -map: the best video, the best audio, and the
// subtitles the output container can hold. Returns the output index per input stream, -1 for none.
std::vector<int> chooseStreams(AVFormatContext* input, const AVOutputFormat* format)
{
    std::vector<int> mapping(input->nb_streams, -1);
    int next = 0;
    for (AVMediaType type : { AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO }) {
        int best = av_find_best_stream(input, type, -1, -1, nullptr, 0);
        if (best >= 0)
            mapping[static_cast<std::size_t>(best)] = next++;
    }
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters* codec = input->streams[i]->codecpar;
        if (codec->codec_type == AVMEDIA_TYPE_SUBTITLE
            && avformat_query_codec(format, codec->codec_id, FF_COMPLIANCE_NORMAL) == 1)
            mapping[i] = next++;
    }
    return mapping;
}

// The samples in each audio packet, from the container's index (QuickTime writes it into the sound
// description). 0 when the index cannot tell.
int frameSizeFromIndex(AVStream* stream)
{
    if (avformat_index_get_entries_count(stream) < 2)
        return 0;
    const AVIndexEntry* first = avformat_index_get_entry(stream, 0);
    const AVIndexEntry* second = avformat_index_get_entry(stream, 1);
    if (!first || !second || second->timestamp <= first->timestamp)
        return 0;
    const std::int64_t samples = av_rescale_q(
        second->timestamp - first->timestamp, stream->time_base, AVRational { 1, stream->codecpar->sample_rate });
    return samples > 0 && samples <= 16384 ? static_cast<int>(samples) : 0;
}

// The channel layout the decoder reads from the stream's configuration (no audio is decoded).
bool fillChannelLayout(AVCodecParameters* codec)
{
    const AVCodec* decoder = avcodec_find_decoder(codec->codec_id);
    AVCodecContext* context = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    bool filled = false;
    if (context && avcodec_parameters_to_context(context, codec) >= 0 && avcodec_open2(context, decoder, nullptr) >= 0
        && context->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC
        && context->ch_layout.nb_channels == codec->ch_layout.nb_channels)
        filled = av_channel_layout_copy(&codec->ch_layout, &context->ch_layout) >= 0;
    avcodec_free_context(&context);
    return filled;
}

// Probing the streams decodes several video frames, which a stream copy does not need when the
// container's header already says everything the output container writes, as MP4 and QuickTime
// headers do. Completes the audio details from the index; false sends the input to the full probe.
bool completeFromHeader(AVFormatContext* input)
{
    if (input->nb_streams == 0)
        return false;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = input->streams[i];
        AVCodecParameters* codec = stream->codecpar;
        if (codec->codec_id == AV_CODEC_ID_NONE)
            return false;
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO && (codec->width <= 0 || codec->height <= 0 || !codec->extradata))
            return false;
        if (codec->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)
            return false;
        if (codec->frame_size <= 0 && (codec->frame_size = frameSizeFromIndex(stream)) <= 0)
            return false;
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC && !fillChannelLayout(codec))
            return false;
    }
    return true;
}

std::string openInput(RemuxContexts& contexts, const std::filesystem::path& input)
{
    int result = contexts.file.open(input);
    if (result < 0)
        return "cannot open " + input.string() + ": " + avError(result);
    contexts.input = avformat_alloc_context();
    if (!contexts.input)
        return "out of memory";
    contexts.input->pb = contexts.file.io();
    contexts.input->flags |= AVFMT_FLAG_CUSTOM_IO;
    result = avformat_open_input(&contexts.input, input.c_str(), nullptr, nullptr);
    if (result < 0)
        return "cannot open " + input.string() + ": " + avError(result);
    if (!completeFromHeader(contexts.input)) {
        result = avformat_find_stream_info(contexts.input, nullptr);
        if (result < 0)
            return "cannot read the streams of " + input.string() + ": " + avError(result);
    }
    return "";
}

// The stream's side data (a phone's display matrix above all: without it a portrait video plays on its
// side). Newer libraries keep it in the codec parameters, which are copied whole already.
bool copySideData(const AVStream* from, AVStream* to)
{
#ifndef FF_API_AVSTREAM_SIDE_DATA
    for (int i = 0; i < from->nb_side_data; ++i) {
        const AVPacketSideData& data = from->side_data[i];
        std::uint8_t* copy = av_stream_new_side_data(to, data.type, data.size);
        if (!copy)
            return false;
        std::memcpy(copy, data.data, data.size);
    }
#else
    (void)from;
    (void)to;
#endif
    return true;
}

std::string prepareOutput(RemuxContexts& contexts, const std::vector<int>& mapping, const AVOutputFormat* format,
    const std::filesystem::path& partial)
{
    int result = avformat_alloc_output_context2(&contexts.output, format, nullptr, partial.c_str());
    if (result < 0)
        return "cannot make the output: " + avError(result);
    av_dict_copy(&contexts.output->metadata, contexts.input->metadata, 0);
    for (unsigned i = 0; i < contexts.input->nb_streams; ++i) {
        if (mapping[i] < 0)
            continue;
        const AVStream* from = contexts.input->streams[i];
        AVStream* to = avformat_new_stream(contexts.output, nullptr);
        if (!to || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0)
            return "cannot copy the parameters of stream " + std::to_string(i);
        // The container chooses its own tag for the codec.
        to->codecpar->codec_tag = 0;
        to->time_base = from->time_base;
        to->avg_frame_rate = from->avg_frame_rate;
        to->r_frame_rate = from->r_frame_rate;
        to->disposition = from->disposition;
        av_dict_copy(&to->metadata, from->metadata, 0);
        if (!copySideData(from, to))
            return "cannot copy the side data of stream " + std::to_string(i);
    }
    result = contexts.outputFile.open(partial);
    contexts.output->pb = contexts.outputFile.io();
    contexts.output->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (result < 0)
        return "cannot write " + partial.string() + ": " + avError(result);
    result = avformat_write_header(contexts.output, nullptr);
    if (result < 0)
        return "the container refuses the streams: " + avError(result);
    return "";
}

// A download cut short still opens when the container's index sits at the front: its packets just end
// early, or the last one is cut. Either is a failure here, where the ffmpeg program would carry on.
std::string checkComplete(
    const AVFormatContext* input, const std::vector<int>& mapping, const std::vector<std::int64_t>& packetsRead)
{
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const std::int64_t declared = input->streams[i]->nb_frames;
        if (mapping[i] >= 0 && declared > 0 && packetsRead[i] < declared)
            return "the input ends early: stream " + std::to_string(i) + " has " + std::to_string(packetsRead[i])
                + " of " + std::to_string(declared) + " packets";
    }
    return "";
}

// The input's timestamps move so that it starts at 0, as the ffmpeg program moves them: an MPEG-TS file
// (whose clock starts anywhere) would otherwise come out with a delay before its first frame.
void shiftToStartAtZero(AVPacket* packet, const AVStream* stream, std::int64_t inputStart)
{
    if (inputStart == AV_NOPTS_VALUE || inputStart == 0)
        return;
    const std::int64_t offset = av_rescale_q(inputStart, AV_TIME_BASE_Q, stream->time_base);
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts -= offset;
    if (packet->dts != AV_NOPTS_VALUE)
        packet->dts -= offset;
}

std::string copyPackets(RemuxContexts& contexts, const std::vector<int>& mapping)
{
    std::vector<std::int64_t> packetsRead(mapping.size(), 0);
    const std::int64_t inputStart = contexts.input->start_time;
    std::size_t written = 0;
    for (;;) {
        int result = av_read_frame(contexts.input, contexts.packet);
        if (result == AVERROR_EOF)
            break;
        if (result < 0)
            return "cannot read the input: " + avError(result);
        const int from = contexts.packet->stream_index;
        const int to = from >= 0 && static_cast<unsigned>(from) < mapping.size() ? mapping[from] : -1;
        if (to < 0) {
            av_packet_unref(contexts.packet);
            continue;
        }
        if (contexts.packet->flags & AV_PKT_FLAG_CORRUPT) {
            av_packet_unref(contexts.packet);
            return "the input has a corrupt packet in stream " + std::to_string(from);
        }
        ++packetsRead[static_cast<std::size_t>(from)];
        contexts.packet->stream_index = to;
        shiftToStartAtZero(contexts.packet, contexts.input->streams[from], inputStart);
        av_packet_rescale_ts(
            contexts.packet, contexts.input->streams[from]->time_base, contexts.output->streams[to]->time_base);
        contexts.packet->pos = -1;
        result = av_interleaved_write_frame(contexts.output, contexts.packet);
        av_packet_unref(contexts.packet);
        if (result < 0)
            return "cannot write a packet: " + avError(result);
        ++written;
    }
    if (written == 0)
        return "the input holds no media";
    if (auto why = checkComplete(contexts.input, mapping, packetsRead); !why.empty())
        return why;
    int result = av_write_trailer(contexts.output);
    if (result < 0)
        return "cannot finish the output: " + avError(result);
    result = contexts.outputFile.finish();
    if (result < 0)
        return "cannot finish the output: " + avError(result);
    return "";
}

std::filesystem::path partialPath(const std::filesystem::path& output)
{
    auto partial = output;
    partial.replace_filename(TemporaryName::remux.make(output.filename().string()));
    return partial;
}

std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        auto stop = text.find(' ', start);
        words.push_back(text.substr(start, stop == std::string::npos ? std::string::npos : stop - start));
        if (stop == std::string::npos)
            break;
        start = stop + 1;
    }
    return words;
}
} // namespace

FFmpegRunner& FFmpegRunner::shared()
{
    static FFmpegRunner runner;
    return runner;
}

FFmpegRunner::FFmpegRunner() { av_log_set_level(AV_LOG_ERROR); }

FFmpegRunner::~FFmpegRunner() = default;

Expected<RemuxCommand, std::string> FFmpegRunner::parseArguments(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 5 || arguments[0] != "-i" || arguments[2] != "-codec" || arguments[3] != "copy")
        return unexpected(std::string("only \"-i IN -codec copy OUT\" is supported"));
    if (arguments[1].empty() || arguments[4].empty())
        return unexpected(std::string("the input and the output must be named"));
    // A path that looks like an option would be read as one by the ffmpeg program too.
    if (arguments[1].front() == '-' || arguments[4].front() == '-')
        return unexpected(std::string("a path may not begin with \"-\""));
    return RemuxCommand { arguments[1], arguments[4] };
}

Expected<RemuxCommand, std::string> FFmpegRunner::parseCommandLine(const std::string& commandLine)
{
    static const std::string prefix = "-i ", middle = " -codec copy ";
    const auto at = commandLine.find(middle);
    if (!commandLine.starts_with(prefix) || at == std::string::npos || at < prefix.size()) {
        auto words = splitWords(commandLine);
        return parseArguments(words);
    }
    // The paths may hold spaces, but the separator must be unambiguous.
    if (commandLine.find(middle, at + 1) != std::string::npos)
        return unexpected(std::string("the command line names more than one \"-codec copy\""));
    return parseArguments({ "-i", commandLine.substr(prefix.size(), at - prefix.size()), "-codec", "copy",
        commandLine.substr(at + middle.size()) });
}

FFmpegOutcome FFmpegRunner::remux(const RemuxCommand& command)
{
    const AVOutputFormat* format = av_guess_format(nullptr, command.output.c_str(), nullptr);
    if (!format)
        return failed("no container is known for " + command.output.string());
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(command.output, ignored)))
        return failed(command.output.string() + " already exists");

    RemuxContexts contexts;
    if (!contexts.packet)
        return failed("out of memory");
    if (auto why = openInput(contexts, command.input); !why.empty())
        return failed(why);
    auto mapping = chooseStreams(contexts.input, format);
    if (std::all_of(mapping.begin(), mapping.end(), [](int to) { return to < 0; }))
        return failed(command.input.string() + " has no stream to copy");

    const auto partial = partialPath(command.output);
    std::string why = prepareOutput(contexts, mapping, format, partial);
    if (why.empty())
        why = copyPackets(contexts, mapping);
    // link() never replaces an OUT that appeared meanwhile.
    if (why.empty() && ::link(partial.c_str(), command.output.c_str()) != 0)
        why = "cannot name the output " + command.output.string() + ": " + std::strerror(errno);
    std::filesystem::remove(partial, ignored);
    return why.empty() ? FFmpegOutcome {} : failed(why);
}

void FFmpegRunner::executeAsync(const std::string& commandLine, Completion completion)
{
    enqueue(parseCommandLine(commandLine), std::move(completion));
}

void FFmpegRunner::executeAsync(const std::vector<std::string>& arguments, Completion completion)
{
    enqueue(parseArguments(arguments), std::move(completion));
}

void FFmpegRunner::enqueue(Expected<RemuxCommand, std::string> command, Completion completion)
{
    queue_.async([command = std::move(command), completion = std::move(completion)] {
        FFmpegOutcome outcome = command ? remux(command.value()) : failed(command.error());
        if (completion)
            completion(outcome);
    });
}

} // namespace platform
