#pragma once

#include <functional>

class BackendEnvironment;

// Waits until nothing more can happen without the test acting: the HTTP client has no transfer whose
// result is not on the main queue yet, both stand-in backends have answered every request they received,
// and the main queue has nothing due (the clock stands still: timers wait for the test). `eachTurn` runs
// before each look, for work the app does outside the queue, such as a window's layout pass (which shows
// cells, and cells coming into view may send requests). A check that something did not happen belongs
// after this wait, never after a stretch of wall time, which a loaded machine outruns. False when the
// road has not settled within `bound` seconds of wall time.
bool waitUntilSettled(BackendEnvironment& env, const std::function<void()>& eachTurn = {}, double bound = 10.0);
