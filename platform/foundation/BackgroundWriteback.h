#pragma once

#include <memory>
#include <sys/types.h>

namespace platform {

// Hands a file that is being written to the disk in steps, on a thread of its own: the thread that writes
// the file never waits for the disk or for the file system's journal (which other programs' syncs hold
// up), unless more than `maxTrailing` bytes have not reached the disk yet, so the dirty pages of a large
// file cannot pile up without bound. The one sync of the finished file then finds little left to write.
// A hint only: where the file system cannot start writing early, that sync still writes everything.
class BackgroundWriteback {
public:
    // `fd` stays the caller's; the writeback keeps its own duplicate, so either may be closed first.
    BackgroundWriteback(int fd, off_t step, off_t maxTrailing);
    // Returns at once: the thread starts writing what was handed over, then ends on its own.
    ~BackgroundWriteback();
    BackgroundWriteback(const BackgroundWriteback&) = delete;
    BackgroundWriteback& operator=(const BackgroundWriteback&) = delete;

    // The file now holds `size` bytes written through the caller's descriptor (flushed, not buffered).
    // Returns at once unless the disk trails by more than the bound.
    void grew(off_t size);
    // The file is complete: its last bytes are handed over too, however few.
    void finished();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace platform
