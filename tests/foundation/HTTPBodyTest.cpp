/*
 * Checks how HTTPBody::writeToFile puts a body at its target. A body spooled to a file on the same
 * file system is hard-linked in place over an older file, and its spool goes when the body is
 * destroyed. In-memory bodies, and spooled bodies bound for /dev/shm, are copied. A spool whose
 * size changed after spooling is refused with operation_canceled and leaves nothing behind. Three
 * helpers read a file whole, make a spooled body and read an inode number.
 */
#include "platform/foundation/HTTPTypes.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace {
std::string contentsOf(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes unchanged; a missing file reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

platform::HTTPBody spooled(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    auto body = platform::HTTPBody::spooledFile(path);
    // EXPECT rather than ASSERT, since gtest's ASSERT only works in functions that return void.
    EXPECT_TRUE(body.hasValue());
    return std::move(body.value());
}

ino_t inodeOf(const std::filesystem::path& path)
{
    struct stat info { };
    // Gives 0 when stat fails.
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(HTTPBody, aSpooledBodyIsLinkedIntoPlaceAndItsSpoolGoesWithTheBody)
{
    ScratchFolder scratch;
    const auto spool = scratch / "transfer.part";
    const auto target = scratch / "Documents" / "file.mp4";
    std::filesystem::create_directories(target.parent_path());
    // An unrelated file in the target folder, so the final listing shows it is kept while no
    // temporary name remains.
    std::ofstream(target.parent_path() / "ignored") << "";
    {
        auto body = spooled(spool, "the whole body");
        const auto spoolInode = inodeOf(spool);
        // Written after the spool, so the link has to replace an existing file.
        std::ofstream(target) << "an older file";
        // writeToFile returns an error that is false on success.
        ASSERT_FALSE(body.writeToFile(target));
        EXPECT_EQ(contentsOf(target), "the whole body");
        // The same inode means the target and the spool are one file.
        EXPECT_EQ(inodeOf(target), spoolInode) << "linked, not copied";
        EXPECT_EQ(body.size(), 14u);
    }
    // The body is gone at the end of the block, taking its spool path with it, while the linked
    // target keeps the bytes.
    EXPECT_FALSE(std::filesystem::exists(spool));
    EXPECT_EQ(contentsOf(target), "the whole body");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path()))
        left.push_back(entry.path().filename().string());
    // directory_iterator order is unspecified, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string> { "file.mp4", "ignored" })) << "no temporary name stays behind";
}

TEST(HTTPBody, bodiesThatCannotBeLinkedAreWrittenAtomically)
{
    ScratchFolder scratch;
    {
        platform::HTTPBody inMemory(std::string("in memory"));
        ASSERT_FALSE(inMemory.writeToFile(scratch / "memory.bin"));
        EXPECT_EQ(contentsOf(scratch / "memory.bin"), "in memory");
    }
    // Shared memory is a file system of its own: no hard link reaches it, so the bytes are copied.
    const std::filesystem::path otherFileSystem = "/dev/shm";
    if (!std::filesystem::is_directory(otherFileSystem))
        GTEST_SKIP() << "no second file system to write to";
    // Named after the scratch folder, so separate runs do not write the same file.
    const auto target = otherFileSystem / ("quorvi-body-" + scratch.path().filename().string());
    {
        auto body = spooled(scratch / "transfer.part", std::string(100000, 'x'));
        ASSERT_FALSE(body.writeToFile(target));
    }
    EXPECT_EQ(contentsOf(target), std::string(100000, 'x'));
    std::filesystem::remove(target);
    // The spool is removed even when the bytes were copied rather than linked.
    EXPECT_FALSE(std::filesystem::exists(scratch / "transfer.part"));
}

// Another program may shorten or lengthen a spool before its bytes are copied to another file system: the
// copy is refused whole, nothing faults, and no file or temporary name is left at the target.
TEST(HTTPBody, aSpoolChangedSinceItsTransferIsNotCopiedAsTheAnswer)
{
    ScratchFolder scratch;
    const std::filesystem::path otherFolder = "/dev/shm/quorvi-body-" + scratch.path().filename().string();
    std::error_code error;
    // create_directories also returns false when the folder already exists, so a leftover folder
    // skips the test too.
    if (!std::filesystem::create_directories(otherFolder, error))
        GTEST_SKIP() << "no second file system to write to";
    const struct {
        const char* what;
        std::uintmax_t sizeAfter;
    } changes[] = { { "shortened", 40000 }, { "emptied", 0 }, { "lengthened", 150000 } };
    for (const auto& change : changes) {
        const auto spool = scratch / "transfer.part";
        auto body = spooled(spool, std::string(100000, 'x'));
        // Changes the spool's size after the body was made from it.
        std::filesystem::resize_file(spool, change.sizeAfter);
        EXPECT_EQ(body.writeToFile(otherFolder / "file.mp4"), std::errc::operation_canceled) << change.what;
        // An empty folder means no partial file and no temporary name stayed behind.
        EXPECT_TRUE(std::filesystem::is_empty(otherFolder)) << change.what;
    }
    std::filesystem::remove_all(otherFolder);
}
} // namespace
