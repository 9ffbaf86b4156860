/*
 * Converts between bytes and base64 text. The encoder packs three bytes into one 24-bit group and
 * emits four 6-bit digits, padding the tail with "=". The decoder rebuilds 24-bit groups from a
 * reverse table built at compile time, and rejects any text that does not encode in exactly that
 * way.
 */
#include "platform/foundation/Base64.h"

#include <array>

namespace platform {

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte that is not in the alphabet maps to -1, which is how the decoder detects foreign
// characters.
constexpr std::array<int, 256> makeDecodeTable()
{
    std::array<int, 256> table {};
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}
constexpr auto decodeTable = makeDecodeTable();

std::string encode(const std::uint8_t* bytes, std::size_t size)
{
    std::string out;
    // Four characters per started group of three: 4 bytes need 8 characters.
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out.push_back(alphabet[(group >> 18) & 63]);
        out.push_back(alphabet[(group >> 12) & 63]);
        out.push_back(alphabet[(group >> 6) & 63]);
        out.push_back(alphabet[group & 63]);
    }
    // One leftover byte gives two digits and "==", two leftover bytes give three digits and "=".
    if (std::size_t rest = size - i; rest > 0) {
        std::uint32_t group = bytes[i] << 16;
        if (rest == 2)
            group |= bytes[i + 1] << 8;
        out.push_back(alphabet[(group >> 18) & 63]);
        out.push_back(alphabet[(group >> 12) & 63]);
        out.push_back(rest == 2 ? alphabet[(group >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}
} // namespace

std::string base64Encode(const Data& bytes) { return encode(bytes.data(), bytes.size()); }

std::string base64Encode(std::string_view bytes)
{
    return encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::optional<Data> base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // Padding is counted only at the very end, so "=" anywhere else fails the table lookup as a
    // foreign character.
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    Data out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t digits = last ? 4 - padding : 4;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            int value = 0;
            // Padding positions count as zero bits, so the group still shifts to its full 24 bits.
            if (k < digits) {
                value = decodeTable[static_cast<unsigned char>(text[i + k])];
                if (value < 0)
                    return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        // Bits below the last full byte must be zero, or two texts would decode to the same bytes.
        if ((digits == 3 && (group & 0xFF) != 0) || (digits == 2 && (group & 0xFFFF) != 0))
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (digits >= 3)
            out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (digits == 4)
            out.push_back(static_cast<std::uint8_t>(group));
    }
    return out;
}

} // namespace platform
