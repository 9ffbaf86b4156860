#pragma once

#include <functional>

class BackendEnvironment;

// How far a settling wait moves the clock: past every delay the app sets (its animations and transitions
// last a fraction of a second), so a request the app sends from a timer is waited for.
inline constexpr double settleHorizon = 60.0;

// Waits until nothing more can happen without the test acting: the HTTP client has no transfer whose
// result is not on the main queue yet, both stand-in backends have answered every request they received,
// the main queue has nothing due, and no timer is due within `horizon` seconds of the loop's clock from
// the start of the wait. Each time the rest holds, the clock jumps to the next timer within the horizon
// and the wait goes on from there, so what a timer sets off (a deferred request, the end of an animation)
// has happened and arrived too; a timer due later waits for the test, which also keeps a repeating timer
// from running the wait forever. `eachTurn` runs before each look, for work the app does outside the
// queue, such as a window's layout pass (which shows cells, and cells coming into view may send
// requests). A check that something did not happen belongs after this wait, never after a stretch of
// wall time, which a loaded machine outruns. False when the road has not settled within `bound` seconds
// of wall time.
bool waitUntilSettled(BackendEnvironment& env, const std::function<void()>& eachTurn = {},
    double horizon = settleHorizon, double bound = 10.0);
