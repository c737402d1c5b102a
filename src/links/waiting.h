#pragma once
// Waiting that keeps the user interface alive: work that waits dispatches pending events in
// slices of a few milliseconds.

namespace fots {

constexpr int kWaitSliceMs = 5;

// Dispatches the pending events once.
void dispatchEvents();

} // namespace fots
