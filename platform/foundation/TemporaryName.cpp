/*
 * Makes and parses the names writers give files while they write them, shaped
 * "[file]<marker><writer>-<tail><suffix>". Five fixed descriptions cover the writers. make() fills
 * in the writer part with the process token or pid, and the tail with the description's atomic
 * counter or a fresh UUID. read() peels a name apart from its end and accepts it only when every
 * part has the exact shape make() produces.
 */
#include "platform/foundation/TemporaryName.h"

#include "platform/foundation/ProcessLease.h"
#include "platform/foundation/UUID.h"

#include <algorithm>
#include <unistd.h>

namespace platform {

// constinit builds these at compile time, so other static initialisers may use them without any
// ordering concern.
constinit const TemporaryName TemporaryName::atomicWrite { true, ".tmp-", Writer::token, Tail::counter, "" };
constinit const TemporaryName TemporaryName::atomicWriteWithPid { true, ".tmp-", Writer::pid, Tail::counter, "" };
constinit const TemporaryName TemporaryName::transfer { false, "transfer-", Writer::token, Tail::counter, ".part" };
constinit const TemporaryName TemporaryName::remux { true, ".part-", Writer::token, Tail::counter, "" };
constinit const TemporaryName TemporaryName::incoming { false, ".incoming-", Writer::token, Tail::uuid, "" };

namespace {
constexpr std::size_t uuidLength = 36;

// Empty text is rejected.
bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A counter as the writers print it: an unsigned number in decimal.
bool isCounter(std::string_view text) { return allDigits(text) && text.size() <= 10; }

// A UUID as UUID::uuidString() writes it: upper-case hex digits in groups of 8, 4, 4, 4 and 12.
bool isUUID(std::string_view text)
{
    if (text.size() != uuidLength)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Dashes at 8, 13, 18 and 23 split the 36 characters into groups of 8, 4, 4, 4 and 12.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}
} // namespace

std::string TemporaryName::make(std::string_view file) const
{
    const std::string writer = writer_ == Writer::token ? ProcessLease::token() : std::to_string(::getpid());
    // The atomic post-increment gives concurrent calls in one process distinct tails, and it wraps
    // after the largest unsigned value.
    const std::string tail = tail_ == Tail::uuid ? UUID().uuidString() : std::to_string(counter_++);
    // atomicWrite.make("a.json") with the counter at 0 gives "a.json.tmp-<token>-0"; descriptions
    // that name no file start with the marker.
    return std::string(namesFile_ ? file : std::string_view()) + std::string(marker_) + writer + "-" + tail
        + std::string(suffix_);
}

// Read from the end: the tail, then the writer up to the marker before it; what is left is the file.
std::optional<TemporaryName::Parts> TemporaryName::read(std::string_view name) const
{
    if (!name.ends_with(suffix_))
        return std::nullopt;
    name.remove_suffix(suffix_.size());
    std::size_t tailLength = 0;
    if (tail_ == Tail::uuid) {
        tailLength = uuidLength;
        if (name.size() < tailLength || !isUUID(name.substr(name.size() - tailLength)))
            return std::nullopt;
    } else {
        // For "a.json.tmp-T-12" the last dash gives the tail "12"; the dash itself is checked and
        // stripped below.
        const auto dash = name.rfind('-');
        if (dash == std::string_view::npos || !isCounter(name.substr(dash + 1)))
            return std::nullopt;
        tailLength = name.size() - dash - 1;
    }
    name.remove_suffix(tailLength);
    if (!name.ends_with('-'))
        return std::nullopt;
    name.remove_suffix(1);
    // The last marker is taken, so a file name that itself contains the marker still splits at the
    // writer's.
    const auto at = name.rfind(marker_);
    if (at == std::string_view::npos)
        return std::nullopt;
    Parts parts { std::string(name.substr(0, at)), std::string(name.substr(at + marker_.size())) };
    // The file part must be present exactly when the description names a file, so "x.part" style
    // names without one are not taken for a remux.
    if (parts.file.empty() == namesFile_)
        return std::nullopt;
    // The writer part must look like a lease token, or a process id for the old form.
    const bool writerShaped
        = writer_ == Writer::token ? ProcessLease::isToken(parts.writer) : ProcessLease::isProcessId(parts.writer);
    if (!writerShaped)
        return std::nullopt;
    return parts;
}

} // namespace platform
