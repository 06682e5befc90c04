// ad_core_links.cpp: the channel id and game pause the ads layer calls, until the core has them.
#include "framework/ads/ad_core_links.h"

#include "engine/world.h"

namespace corvane::adlinks {
namespace {
bool g_paused = false;
float g_savedScale = 1;
}  // namespace

// The tracker's channel id when no analytics configuration is loaded.
std::string ChannelID() {
  return "velto8";
}

void SetGamePauseActive(bool pause) {
  if (pause && !g_paused) {
    g_savedScale = engine::Time::timeScale();
    engine::Time::setTimeScale(0);
  } else if (!pause && g_paused) {
    engine::Time::setTimeScale(g_savedScale);
  }
  g_paused = pause;
}

}  // namespace corvane::adlinks
