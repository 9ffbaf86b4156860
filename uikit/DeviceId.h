#pragma once

#include <string>

// The device's identifier for the app's vendor in its 36-character text form, or "device-id" when the
// platform gives none; read once per run, so a run that found none keeps "device-id" to its end.
const std::string& deviceId();
