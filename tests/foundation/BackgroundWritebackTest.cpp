#include "platform/foundation/BackgroundWriteback.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
constexpr off_t step = 1 << 20;

// Writes `total` bytes in pieces of `piece`, telling the writeback after each; the whole file's bytes.
std::string writeInPieces(int fd, off_t total, off_t piece, off_t maxTrailing)
{
    platform::BackgroundWriteback writeback(fd, step, maxTrailing);
    std::string written;
    for (off_t at = 0; at < total; at += piece) {
        std::string bytes(static_cast<std::size_t>(std::min(piece, total - at)), static_cast<char>('a' + at % 26));
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        written += bytes;
        writeback.grew(at + static_cast<off_t>(bytes.size()));
    }
    writeback.finished();
    return written;
}

// The writer waits only while the disk trails by more than the bound: with pieces that do not fill a step
// and the smallest bound, it must still always be woken (a writer left waiting would hang the save).
TEST(BackgroundWriteback, aWriterInPiecesSmallerThanAStepIsNeverLeftWaitingAndTheFileIsWhole)
{
    struct Case {
        off_t total, piece, maxTrailing;
    };
    for (const Case& c : { Case { 24 * step, step * 9 / 10, 0 }, Case { 24 * step, step / 3, 2 * step },
             Case { 10 * step + 7, 3 * step + 1, 64 * step }, Case { 5, 5, 0 } }) {
        SCOPED_TRACE("piece " + std::to_string(c.piece) + ", bound " + std::to_string(c.maxTrailing));
        ScratchFolder scratch;
        const auto path = scratch / "file";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        // On a thread of its own, left behind if it never returns, so that a hang fails the test at the bound.
        auto done = std::make_shared<std::promise<std::string>>();
        auto writing = done->get_future();
        std::thread([done, fd, c] { done->set_value(writeInPieces(fd, c.total, c.piece, c.maxTrailing)); }).detach();
        ASSERT_EQ(writing.wait_for(std::chrono::seconds(60)), std::future_status::ready)
            << "the writer was left waiting";
        const std::string written = writing.get();
        EXPECT_EQ(::fdatasync(fd), 0);
        ::close(fd);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), written);
    }
}

TEST(BackgroundWriteback, aDescriptorThatIsNoFileIsLeftAlone)
{
    platform::BackgroundWriteback writeback(-1, step, 0);
    writeback.grew(100 * step);
    writeback.finished();
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    {
        platform::BackgroundWriteback onPipe(pipeEnds[1], step, 0);
        ASSERT_EQ(::write(pipeEnds[1], "x", 1), 1);
        onPipe.grew(100 * step);
        onPipe.finished();
    }
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}
} // namespace
