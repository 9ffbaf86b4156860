#pragma once

// What the benchmarks that drive the app share: its folders pointed into a scratch folder, and a saved-posts
// history as an earlier run left it.

#include <filesystem>
#include <string>
#include <vector>

namespace devbackend {
class DevBackend;
}

// The data, cache and pictures folders under `work`, with the photo library authorised.
void pointFoldersAt(const std::filesystem::path& work);

// The same, with fresh user defaults under `work` and both base URLs at `baseURL`.
void pointAppAt(const std::filesystem::path& work, const std::string& baseURL);

// Stores `entries` saved posts (newest id last) whose pictures are noisy JPEGs of about 10 KB as base64, as a
// post's thumbnail at quality 0.3 is: sixteen distinct ones, repeated.
void storeNoisyHistory(int entries);

// A stand-in backend, started, whose catalogue also holds video posts by "alice" with these ids, each serving
// `video` as "/media/<mediaName>" in normal quality and HD. It lives for the rest of the run; the run ends when
// it cannot start.
devbackend::DevBackend& startBackendWithVideoPosts(
    const std::vector<std::string>& ids, const std::string& mediaName, const std::filesystem::path& video);
