// corvane_system.h: framework start-up and the game pause switch (frozen time, bus announcements).
#pragma once

#include "engine/context.h"

namespace corvane {

// Framework start-up and the game's pause switch.
class CorvaneSystem {
 public:
  static bool IsGamePause() { return isGamePause; }
  // Initialises the tracker; called once by the bootstrap.
  static void InitAllSystem();
  // true: announce PAUSE_GAME (game time still running), then freeze time.
  // false: restore the time scale saved by the first pause, then announce LIVE_GAME.
  // Both announcements go out on every call; only the time scale is guarded, so a repeated
  // pause keeps the scale from before the first one and a resume while running leaves it alone.
  static void SetGamePauseActive(bool pause);

 private:
  static inline engine::PerRunValue<bool> isGamePause{false};
  static inline engine::PerRunValue<float> timeScale{1.0f};
};

}  // namespace corvane
