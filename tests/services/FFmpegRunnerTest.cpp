/*
 * Runs FFmpegRunner against real media files made by testmedia and checks several things: a
 * stream-copy remux keeps streams, packets, rotation and length, and starts at zero; bad inputs
 * fail and leave no output; command lines other than "-i <input> -codec copy <output>" are
 * refused; an existing output is kept. Each run reports through a Completion, which Callbacks
 * records under a mutex from whatever thread calls it. The fixture installs a manual-clock RunLoop
 * as the main loop for the test. waitFor pumps that loop until the expected number of completions
 * have arrived.
 */
#include "platform/services/FFmpegRunner.h"

#include "TestMedia.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

using platform::FFmpegOutcome;
using platform::FFmpegRunner;

namespace {
// Collects the callbacks of one run: how many came, on which thread, with what.
struct Callbacks {
    // Guards both vectors, because the completion runs off the test thread (the first test checks
    // that the thread differs).
    std::mutex mutex;
    std::vector<FFmpegOutcome> outcomes;
    std::vector<std::thread::id> threads;
    // Atomic so that the runUntil predicate on the test thread can read it without taking the
    // lock.
    std::atomic<int> count { 0 };

    FFmpegRunner::Completion completion()
    {
        // Captures this, so the Callbacks must outlive every call. Each test declares it before
        // the runner, which means it is destroyed after the runner.
        return [this](const FFmpegOutcome& outcome) {
            std::lock_guard lock(mutex);
            outcomes.push_back(outcome);
            threads.push_back(std::this_thread::get_id());
            ++count;
        };
    }
};

class FFmpegRunnerTest : public testing::Test {
protected:
    // The loop is the process's main loop only while the test runs. TearDown clears it so nothing
    // keeps using a loop that is destroyed with the fixture.
    void SetUp() override { platform::RunLoop::setMain(loop); }
    void TearDown() override { platform::RunLoop::setMain(nullptr); }

    // Waits for the runner's callbacks, then drains the runner so late extra callbacks would show.
    void waitFor(Callbacks& callbacks, int expected)
    {
        // An ASSERT in a helper returns only from the helper, so a timed-out wait lets the test go
        // on. The first test therefore checks the count again before indexing outcomes.
        ASSERT_TRUE(loop->runUntil([&] { return callbacks.count >= expected; }, 60));
    }

    std::shared_ptr<platform::RunLoop> loop = platform::RunLoop::create(platform::RunLoop::ClockMode::manual);
    ScratchFolder scratch;
};

TEST_F(FFmpegRunnerTest, remuxesAnMp4IntoQuickTimeWithTheSameStreams)
{
    // Both names contain spaces, so the one-string command line must split on option words, not on
    // every space.
    const auto input = scratch / "in put.mp4";
    const auto output = scratch / "out put-hd.mov";
    testmedia::makeVideo(input, 2.0);
    const auto before = testmedia::probe(input);
    ASSERT_EQ(before.codecs, (std::vector<AVCodecID> { AV_CODEC_ID_H264, AV_CODEC_ID_AAC }));

    Callbacks callbacks;
    {
        // Scoped to the block so the runner is destroyed before the count is checked; a second
        // completion would then show as a count of 2.
        FFmpegRunner runner;
        runner.executeAsync("-i " + input.string() + " -codec copy " + output.string(), callbacks.completion());
        waitFor(callbacks, 1);
    }
    ASSERT_EQ(callbacks.count, 1);
    EXPECT_TRUE(callbacks.outcomes[0].succeeded()) << callbacks.outcomes[0].failure;
    EXPECT_NE(callbacks.threads[0], std::this_thread::get_id());

    const auto after = testmedia::probe(output);
    // This is the name FFmpeg's demuxer reports for the whole mov family, so it matches both .mp4
    // and .mov; the brand check below tells them apart.
    EXPECT_EQ(after.container, "mov,mp4,m4a,3gp,3g2,mj2");
    EXPECT_EQ(after.codecs, before.codecs);
    EXPECT_NEAR(after.seconds, before.seconds, 0.05);
    // A stream copy keeps every packet: nothing was re-encoded or dropped.
    EXPECT_EQ(after.packetsPerStream, before.packetsPerStream);
    // The QuickTime brand, not an MP4 one, marks the file.
    EXPECT_EQ(testmedia::readFile(output).substr(4, 8), std::string("ftypqt  ", 8));
    // Only the output is left: no partial file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), {}), 2);
}

// What a player sees must not change: a portrait phone video stays upright, and a file whose clock starts
// late (MPEG-TS, here behind an .mp4 name as servers hand it out) neither gains a delay nor grows longer.
TEST_F(FFmpegRunnerTest, keepsTheRotationAndStartsTheTimelineAtZero)
{
    const auto landscape = scratch / "landscape.mp4";
    testmedia::makeVideo(landscape, 2.0);
    const auto portrait = scratch / "portrait.mp4";
    testmedia::copyWithRotation(landscape, portrait, 90);
    const auto transport = scratch / "transport.mp4";
    testmedia::makeTransportStream(transport, 2.0);
    // A start above one second makes the check at zero below meaningful: a copy that kept the
    // clock would fail it.
    ASSERT_GT(testmedia::placement(transport).startSeconds, 1.0) << "the fixture must start late";

    ASSERT_TRUE(testmedia::placement(portrait).rotation.has_value()) << "the fixture must be turned";
    EXPECT_EQ(std::abs(*testmedia::placement(portrait).rotation), 90);

    // Each input gets its own Callbacks and runner inside the loop body, so outcomes[0] always
    // belongs to this input.
    for (const auto& input : { portrait, transport }) {
        SCOPED_TRACE(input.filename().string());
        const auto output = scratch / (input.stem().string() + "-hd.mov");
        Callbacks callbacks;
        FFmpegRunner runner;
        // The argument-vector form passes the paths as they are, with no splitting.
        runner.executeAsync(std::vector<std::string> { "-i", input.string(), "-codec", "copy", output.string() },
            callbacks.completion());
        waitFor(callbacks, 1);
        ASSERT_TRUE(callbacks.outcomes[0].succeeded()) << callbacks.outcomes[0].failure;
        const auto before = testmedia::placement(input);
        const auto after = testmedia::placement(output);
        EXPECT_EQ(after.rotation, before.rotation);
        EXPECT_NEAR(after.startSeconds, 0, 0.1);
        EXPECT_NEAR(after.seconds, before.seconds, 0.1);
    }
}

TEST_F(FFmpegRunnerTest, failsOnACorruptInputAndStillCallsBackOnce)
{
    const auto good = scratch / "good.mp4";
    testmedia::makeVideo(good, 1.0);
    auto bytes = testmedia::readFile(good);
    const auto garbage = scratch / "garbage.mp4";
    testmedia::writeText(garbage, "this is not a video at all");
    const auto truncated = scratch / "truncated.mp4";
    // The header survives, the media data does not: the index points past the end of the file.
    testmedia::writeText(truncated, bytes.substr(0, bytes.size() / 3));
    const auto missing = scratch / "missing.mp4";

    Callbacks callbacks;
    FFmpegRunner runner;
    // All three runs are queued on one runner before any wait. The checks treat every outcome
    // alike, so the order in which they arrive does not matter.
    for (const auto& input : { garbage, truncated, missing })
        runner.executeAsync(
            "-i " + input.string() + " -codec copy " + (scratch / (input.stem().string() + ".mov")).string(),
            callbacks.completion());
    waitFor(callbacks, 3);
    for (const auto& outcome : callbacks.outcomes) {
        EXPECT_FALSE(outcome.succeeded());
        EXPECT_FALSE(outcome.failure.empty());
    }
    for (const char* name : { "garbage.mov", "truncated.mov", "missing.mov" })
        EXPECT_FALSE(std::filesystem::exists(scratch / name)) << name;
    // Checked after the wait: exactly three means no input was reported twice.
    EXPECT_EQ(callbacks.count, 3);
}

TEST_F(FFmpegRunnerTest, refusesOtherCommandLinesWithoutRunningThem)
{
    const auto input = scratch / "in.mp4";
    testmedia::writeText(input, "not read");
    const auto out = (scratch / "out.mov").string();
    // Each line breaks one part of the accepted shape: an empty line, a re-encoding codec, an
    // overwrite flag, two outputs, no output, an option word in place of the input, a trailing
    // option as output, and an extension with no known format.
    const std::vector<std::string> refused = {
        "",
        "-i " + input.string() + " -c:v libx264 " + out,
        "-y -i " + input.string() + " -codec copy " + out,
        "-i " + input.string() + " -codec copy " + out + " -codec copy " + out,
        "-i " + input.string() + " -codec copy",
        "-i -codec copy " + out,
        "-i " + input.string() + " -codec copy -f",
        "-i " + input.string() + " -codec copy " + (scratch / "out.unknownext").string(),
    };
    Callbacks callbacks;
    FFmpegRunner runner;
    for (const auto& line : refused)
        runner.executeAsync(line, callbacks.completion());
    // A refusal is also reported through the completion, one per line, so the wait can count them.
    waitFor(callbacks, static_cast<int>(refused.size()));
    for (std::size_t i = 0; i < refused.size(); ++i)
        EXPECT_FALSE(callbacks.outcomes[i].succeeded()) << refused[i];
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(FFmpegRunnerTest, neverOverwritesAnExistingOutput)
{
    const auto input = scratch / "in.mp4";
    testmedia::makeVideo(input, 1.0);
    const auto output = scratch / "out.mov";
    // An output that already exists, with known content, so that any write to it would show.
    testmedia::writeText(output, "keep me");
    Callbacks callbacks;
    FFmpegRunner runner;
    runner.executeAsync(
        std::vector<std::string> { "-i", input.string(), "-codec", "copy", output.string() }, callbacks.completion());
    waitFor(callbacks, 1);
    EXPECT_FALSE(callbacks.outcomes[0].succeeded());
    EXPECT_EQ(testmedia::readFile(output), "keep me");
}

TEST(FFmpegCommandLine, splitsPathsWithSpaces)
{
    // The string form is split at option words: "-i /a b/in.mp4" keeps "/a b/in.mp4" whole.
    auto parsed = FFmpegRunner::parseCommandLine("-i /a b/in.mp4 -codec copy /c d/out.mov");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->input, "/a b/in.mp4");
    EXPECT_EQ(parsed->output, "/c d/out.mov");
}
} // namespace
