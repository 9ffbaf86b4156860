/*
 * Answers facts about the device. The system name, release and machine come from uname on each
 * call. The vendor identifier is read from a file in the data folder, or made and stored once,
 * then cached under a mutex until resetForTesting clears it.
 */
#include "platform/services/UIDevice.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Settings.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {

namespace {
// Stops at the first zero or at the field's full size, so a field with no terminating zero is not
// read past its end.
std::string field(const char* bytes, std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size && bytes[i] != '\0'; ++i)
        text.push_back(bytes[i]);
    return text;
}

// Only the first line is parsed; a missing file gives none, as does text that UUID::fromString
// turns down.
std::optional<UUID> readIdentifier(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    std::string text;
    std::getline(in, text);
    return UUID::fromString(text);
}
} // namespace

UIDevice& UIDevice::currentDevice()
{
    static UIDevice device;
    return device;
}

std::optional<UUID> UIDevice::loadOrCreateIdentifier(const std::filesystem::path& file) const
{
    if (auto existing = readIdentifier(file))
        return existing;
    // Written beside, then linked into place: of two first runs at once, one identifier wins and both
    // read it.
    const UUID fresh;
    auto staging = file;
    staging += ".new-" + fresh.uuidString();
    if (auto error = writeFileAtomically(staging, fresh.uuidString() + "\n")) {
        std::cerr << "UIDevice: cannot store the vendor identifier: " << error.message() << "\n";
        return std::nullopt;
    }
    // link fails with EEXIST when the file is already there, so a first run that linked earlier
    // keeps its identifier; errno is saved before remove can change it.
    const bool linked = ::link(staging.c_str(), file.c_str()) == 0;
    const int linkError = errno;
    std::error_code ignored;
    std::filesystem::remove(staging, ignored);
    if (!linked && linkError != EEXIST) {
        // A damaged file stays where it is; without a stable identifier there is none to give.
        std::cerr << "UIDevice: cannot store the vendor identifier in " << file << "\n";
        return std::nullopt;
    }
    // Reading back rather than returning fresh yields whichever identifier won the link.
    return readIdentifier(file);
}

std::optional<UUID> UIDevice::identifierForVendor()
{
    std::lock_guard lock(mutex_);
    // A failed load leaves the cache empty, so the next call tries again.
    if (!vendorIdentifier_)
        vendorIdentifier_ = loadOrCreateIdentifier(Settings::shared().dataDirectory() / "vendor-identifier");
    return vendorIdentifier_;
}

std::string UIDevice::systemName() const
{
    utsname names {};
    return ::uname(&names) == 0 ? field(names.sysname, sizeof names.sysname) : "";
}

std::string UIDevice::systemVersion() const
{
    utsname names {};
    return ::uname(&names) == 0 ? field(names.release, sizeof names.release) : "";
}

std::string UIDevice::machine() const
{
    utsname names {};
    return ::uname(&names) == 0 ? field(names.machine, sizeof names.machine) : "";
}

void UIDevice::resetForTesting()
{
    std::lock_guard lock(mutex_);
    vendorIdentifier_.reset();
}

} // namespace platform
