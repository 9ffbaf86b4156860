#include "platform/services/ImageCache.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using namespace platform;

namespace {

TEST(ImageCacheTest, memoryIsBoundedByCostAndDropsTheLeastRecentlyUsedFirst)
{
    ScratchFolder scratch;
    auto picture = [] { return UIImage::filled(10, 10, 0, 0, 0); }; // 400 bytes of pixels each
    ImageCache cache(scratch.path(), 3 * 400);
    cache.storeInMemory("a", picture());
    cache.storeInMemory("b", picture());
    cache.storeInMemory("c", picture());
    EXPECT_EQ(cache.memoryCost(), 1200u);
    ASSERT_TRUE(cache.imageFromMemory("a")); // "b" is now the least recently used

    cache.storeInMemory("d", picture());
    EXPECT_TRUE(cache.imageFromMemory("a"));
    EXPECT_FALSE(cache.imageFromMemory("b"));
    EXPECT_TRUE(cache.imageFromMemory("c"));
    EXPECT_TRUE(cache.imageFromMemory("d"));
    EXPECT_EQ(cache.memoryCost(), 1200u);

    // Storing a key again replaces its entry instead of counting it twice.
    cache.storeInMemory("d", UIImage::filled(5, 5, 0, 0, 0));
    EXPECT_EQ(cache.memoryCost(), 800u + 100u);

    // An image heavier than the whole cache is not kept, and pushes nothing out.
    cache.storeInMemory("huge", UIImage::filled(20, 20, 0, 0, 0));
    EXPECT_FALSE(cache.imageFromMemory("huge"));
    EXPECT_TRUE(cache.imageFromMemory("a"));
}

TEST(ImageCacheTest, diskIsTrimmedLeastRecentlyUsedFirstAndKeepsOtherFiles)
{
    ScratchFolder scratch;
    const auto folder = scratch.path() / "images";
    ImageCache cache(folder, ImageCache::defaultMemoryCostLimit, 1000);
    const Data kilobyteLess(300, 7);
    ASSERT_FALSE(cache.storeOnDisk("old", kilobyteLess));
    ASSERT_FALSE(cache.storeOnDisk("used", kilobyteLess));
    ASSERT_FALSE(cache.storeOnDisk("newer", kilobyteLess));
    // Make the order of use unambiguous whatever the file system's time resolution.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(cache.diskPath("old"), now - std::chrono::hours(3));
    std::filesystem::last_write_time(cache.diskPath("used"), now - std::chrono::hours(2));
    std::filesystem::last_write_time(cache.diskPath("newer"), now - std::chrono::hours(1));
    ASSERT_TRUE(cache.dataFromDisk("used")); // reading counts as use
    std::ofstream(folder / "notes.txt") << "not ours";

    ASSERT_FALSE(cache.storeOnDisk("newest", kilobyteLess)); // 1200 bytes: past the limit

    EXPECT_FALSE(cache.dataFromDisk("old"));
    EXPECT_FALSE(cache.dataFromDisk("newer"));
    EXPECT_EQ(cache.dataFromDisk("used"), kilobyteLess);
    EXPECT_EQ(cache.dataFromDisk("newest"), kilobyteLess);
    EXPECT_TRUE(std::filesystem::exists(folder / "notes.txt"));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        EXPECT_TRUE(name == "notes.txt" || name.size() == 64) << "no temporary file is left: " << name;
    }
}

} // namespace
