#include "platform/foundation/StoredBytes.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {
// Bytes that tell every position from its neighbours and from the same position of a page or half away.
std::string patterned(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return bytes;
}

// A file is read whole into memory of its own, from the offset on, with room after its end for a parser:
// small ones, ones around a huge page, and ones large enough to be read in two halves at once.
TEST(StoredBytes, aFileIsReadWholeFromItsOffsetWithRoomAfterItsEnd)
{
    ScratchFolder scratch;
    const std::size_t mib = std::size_t { 1 } << 20;
    for (const std::size_t size :
        { std::size_t { 2 }, std::size_t { 4097 }, 2 * mib - 65, 2 * mib + 1, 40 * mib + 3 }) {
        const auto file = scratch / "value";
        const std::string bytes = patterned(size);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const auto read = platform::StoredBytes::readFile(file, 1);
        ASSERT_TRUE(read) << size;
        ASSERT_EQ(read->size(), size - 1) << size;
        EXPECT_EQ(std::memcmp(read->data(), bytes.data() + 1, size - 1), 0) << size;
        EXPECT_GE(read->roomAfterEnd(), 64u) << size;
        std::filesystem::remove(file);
        EXPECT_EQ(read->data()[size - 2], static_cast<std::uint8_t>(bytes[size - 1])) << "after the file is gone";
    }
}

TEST(StoredBytes, nothingIsReadWhereNothingLiesAfterTheOffset)
{
    ScratchFolder scratch;
    std::ofstream(scratch / "one byte") << "D";
    EXPECT_FALSE(platform::StoredBytes::readFile(scratch / "one byte", 1));
    EXPECT_FALSE(platform::StoredBytes::readFile(scratch / "absent", 1));
    EXPECT_FALSE(platform::StoredBytes::readFile(scratch.path(), 0)) << "a folder";
}
} // namespace
