// event_types.h: the event bus's layers and the framework's event ids.
#pragma once

#include <cstdint>

namespace corvane {

// The bus's layers: each keeps its own band of event ids.
class TEventLayer {
 public:
  // Width of one layer's band of combined keys.
  static constexpr std::int32_t maxEventCount = 65536;

  enum LayerEnum : std::int32_t {
    KERNEL_EVT = 0,
    UI_EVT = 1,
    AUDIO_EVT = 2,
    GAMEPLAY_EVT = 3,
    CORVANE_INTERNAL = 4,
  };
};

enum class TGlobalEvents : std::int32_t {
  PAUSE_GAME = 1000,        // on AUDIO_EVT: the game has been paused
  LIVE_GAME = 1001,         // on AUDIO_EVT: the game has been resumed
  APP_ISBACKGROUND = 1002,  // on KERNEL_EVT: the app went to the background
  APP_ISFOCUS = 1003,       // on KERNEL_EVT: the app came back to the foreground
  UI_LOCALIZE = 1004,
};

// The member's name, as bus warnings show keys; nullptr for a value that names no member.
// Other key enumerations can offer the same function in their namespace.
const char* EventKeyName(TGlobalEvents key);

// Holds no settings; kept so callers can pass one.
class TGameEventMgrSettings {
 public:
  TGameEventMgrSettings() = default;
};

}  // namespace corvane
