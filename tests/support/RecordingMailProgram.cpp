/*
 * Writes a small shell script into a scratch folder and makes it the device's mail program, so
 * that a test can read back what was passed to it. The constructor writes the script and sets the
 * mail program and sender settings. When run, the script writes its arguments, one per line, to a
 * file named arguments beside itself, and writes its standard input to a file named message.
 * message() and arguments() read those two files, and the destructor empties the mail program
 * setting and removes the sender.
 */
#include "tests/support/RecordingMailProgram.h"

#include "platform/foundation/Settings.h"

#include <fstream>
#include <sstream>

namespace {
// Reads the whole file as bytes. A file the script has not written yet opens as a failed stream,
// which copies nothing and so yields an empty string.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

RecordingMailProgram::RecordingMailProgram(int exitStatus)
{
    auto script = folder_ / "record-mail";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                          << "cat > \"$(dirname \"$0\")/message\"\n"
                          << "exit " << exitStatus << "\n";
    // The owner must be able to execute the script for it to run as the mail program.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    auto& settings = platform::Settings::shared();
    // The program is set as its path followed by -t and -i, so whatever is started from this
    // setting passes those flags to the script.
    settings.set("mailProgram", nlohmann::json::array({ script.string(), "-t", "-i" }));
    settings.set("mailFrom", "device@example.org");
}

RecordingMailProgram::~RecordingMailProgram()
{
    auto& settings = platform::Settings::shared();
    settings.set("mailProgram", nlohmann::json::array());
    settings.remove("mailFrom");
}

std::string RecordingMailProgram::message() const { return readFile(folder_ / "message"); }

std::string RecordingMailProgram::arguments() const { return readFile(folder_ / "arguments"); }
