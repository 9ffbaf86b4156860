#pragma once

#include <nlohmann/json.hpp>

// Everything the standard user defaults hold, read back from their folder as a new process would: one member per
// key, documents (stored as data) parsed as JSON, counters and flags as numbers and booleans. Pictures stored as
// base64 text (the members "imgB64", "thumbnail" and "profilePicB64") become "<picture>" when they decode to an
// image and "<not a picture>" otherwise, so that a test can compare whole documents.
nlohmann::json storedDefaults();
