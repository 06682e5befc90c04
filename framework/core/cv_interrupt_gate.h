// cv_interrupt_gate.h: holds the framework's own pop-ups (promotion panel, rating prompt) back
// while the player is in the middle of something timed, and shows them when it ends.
#pragma once

#include <functional>

namespace corvane {

// Main thread only. A game holds the gate for the length of a timed run; a pop-up whose moment
// comes meanwhile waits and opens at the first frame after the hold ends, in the order asked.
// Holds count: each Hold(true) is ended by its own Hold(false), so a run that ends while the
// next has started (a scene reloaded over it) does not open the gate under the new one.
class CVInterruptGate {
 public:
  static void Hold(bool held);
  static bool IsHeld();
  // Runs `fn` now when the gate is open, else once it opens.
  static void WhenOpen(std::function<void()> fn);
  // Pop-ups waiting for the gate.
  static int Waiting();
};

}  // namespace corvane
