#pragma once

#include <string>

// The app's version text from the main bundle ("CFBundleShortVersionString"), the empty text when absent;
// read once per run.
const std::string& appVersion();
