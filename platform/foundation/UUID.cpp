/*
 * Makes random version 4 UUIDs from kernel random bytes and turns them to and from the
 * 36-character hyphenated text. Parsing packs hex digits into bytes two at a time and skips the
 * four fixed hyphens. Printing puts hyphens before bytes 4, 6, 8 and 10.
 */
#include "platform/foundation/UUID.h"

#include <cctype>
#include <random>
#include <sys/random.h>

namespace platform {

namespace {
void fillRandom(UUID::Bytes& bytes)
{
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked, so the loop goes on from where it stopped. On
    // any non-positive return it refills every byte from random_device and stops.
    while (filled < bytes.size()) {
        ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
            continue;
        }
        // getrandom only fails on kernels without it; random_device reads the same source.
        std::random_device device;
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(device());
        return;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Indices 8, 13, 18 and 23 of the 36-character text leave exactly 32 hex digits for the 16 bytes.
bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }
} // namespace

UUID::UUID()
{
    fillRandom(bytes_);
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40); // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80); // RFC 4122 variant
}

std::optional<UUID> UUID::fromString(const std::string& text)
{
    if (text.size() != 36)
        return std::nullopt;
    Bytes bytes {};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            continue;
        }
        int value = hexValue(text[i]);
        if (value < 0)
            return std::nullopt;
        // Even nibbles fill the high half of byte nibble/2 and odd ones the low half: for "4F",
        // nibble 0 gives 0x40, then nibble 1 makes it 0x4F.
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 ? value : value << 4));
        ++nibble;
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(digits[bytes_[i] >> 4]);
        text.push_back(digits[bytes_[i] & 15]);
    }
    return text;
}

} // namespace platform
