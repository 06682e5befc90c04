// corvane_system.cpp: the framework start-up step and the game pause.
#include "framework/core/corvane_system.h"

#include "engine/world.h"
#include "framework/core/game_event_mgr.h"
#include "framework/tracking/corvane_tracker_mgr.h"

namespace corvane {

// Starts the tracker and switches the game pause, whose flag and saved time scale are static state
// that outlives each call.
void CorvaneSystem::InitAllSystem() {
  CorvaneTrackerMgr::Instance()->Init();
}

void CorvaneSystem::SetGamePauseActive(bool pause) {
  auto* bus = GameEventMgr::Instance();
  if (pause) {
    const bool wasPaused = isGamePause;
    isGamePause = true;
    bus->Send(TGlobalEvents::PAUSE_GAME, TEventLayer::AUDIO_EVT);
    // Saved on the first pause alone: with a scale of 2, a second pause would read 0 here and the
    // resume would leave time frozen.
    if (!wasPaused) timeScale = engine::Time::timeScale();
    engine::Time::setTimeScale(0);
  } else {
    const bool wasPaused = isGamePause;
    isGamePause = false;
    if (wasPaused) engine::Time::setTimeScale(timeScale);
    bus->Send(TGlobalEvents::LIVE_GAME, TEventLayer::AUDIO_EVT);
  }
}

}  // namespace corvane
