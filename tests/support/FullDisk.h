#pragma once

// Stands in a full disk at the platform's edge for the life of one test, and puts the real file system
// back at the end. The transfer's spool file becomes a handle on /dev/full, so the kernel itself fails
// its writes with ENOSPC; the photo library is told that no byte is free where it keeps its files.
class FullDisk {
public:
    FullDisk() = default;
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void fillTransferSpool();
    void fillPhotoLibrary();
};
