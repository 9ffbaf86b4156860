#pragma once

// What the benchmarks that drive the app share: its folders pointed into a scratch folder, and a saved-posts
// history as an earlier run left it.

#include <filesystem>
#include <string>

// The data, cache and pictures folders under `work`, with the photo library authorised.
void pointFoldersAt(const std::filesystem::path& work);

// The same, with fresh user defaults under `work` and both base URLs at `baseURL`.
void pointAppAt(const std::filesystem::path& work, const std::string& baseURL);

// Stores `entries` saved posts (newest id last) whose pictures are noisy JPEGs of about 10 KB as base64, as a
// post's thumbnail at quality 0.3 is: sixteen distinct ones, repeated.
void storeNoisyHistory(int entries);
