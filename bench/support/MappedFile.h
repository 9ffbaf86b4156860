#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

// A file's bytes from an offset to its end, mapped read-only with every page read in at once: the least a
// reader of the whole file pays, the baseline the benchmarks set a load's figures against. Only for the
// benchmarks' own files in their scratch folders, which no other program knows: a file that another
// program truncates or rewrites under a mapping would fault or change under its reader, which is why the
// app itself reads stored files into memory of their own.
class MappedFile {
public:
    // Null when the file cannot be mapped or holds nothing after `offset`.
    static std::unique_ptr<MappedFile> map(const std::filesystem::path& path, std::size_t offset);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    MappedFile() = default;

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;
    std::size_t mappingSize_ = 0;
};
