#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The name a writer gives a file while it writes it, before the file gets its own name. Each carries the
// writing process's token (see ProcessLease), so that a start can tell what a process that is gone left
// half-written from what a running one writes. The writers make their names here and the launch sweep
// reads them back here, with the same description: a name counts as a writer's only when it has that
// writer's whole shape (a person's "Beach transfer-2019-06.mp4" has none).
class TemporaryName {
public:
    // An atomic write's, beside the file it replaces: "<file>.tmp-<token>-<counter>".
    static const TemporaryName atomicWrite;
    // The same as written before the leases, with the process id in place of the token: only read, and
    // only in the user defaults' folder.
    static const TemporaryName atomicWriteWithPid;
    // A transfer's spool: "transfer-<token>-<counter>.part".
    static const TemporaryName transfer;
    // A remux's output while it is written, beside the output: "<file>.part-<token>-<counter>".
    static const TemporaryName remux;
    // The photo library's copy while it comes in, hidden: ".incoming-<token>-<UUID>".
    static const TemporaryName incoming;

    // A fresh name of this process for `file` (the name of the file being written; empty for the writers
    // whose names name no file).
    std::string make(std::string_view file = {}) const;

    struct Parts {
        std::string file; // the file being written (empty for the writers that name none)
        std::string writer; // the token, or the process id of the old form
    };
    // The parts of `name` when it has this writer's shape.
    std::optional<Parts> read(std::string_view name) const;

    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;

private:
    enum class Writer { token, pid };
    enum class Tail { counter, uuid };
    constexpr TemporaryName(bool namesFile, std::string_view marker, Writer writer, Tail tail, std::string_view suffix)
        : namesFile_(namesFile)
        , marker_(marker)
        , writer_(writer)
        , tail_(tail)
        , suffix_(suffix)
    {
    }

    bool namesFile_;
    std::string_view marker_;
    Writer writer_;
    Tail tail_;
    std::string_view suffix_;
    mutable std::atomic<unsigned> counter_ { 0 };
};

} // namespace platform
