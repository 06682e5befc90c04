// ad_core_links.cpp: the core services the ads layer calls, until the framework core offers them.
#include "framework/ads/ad_core_links.h"

#include "engine/log.h"

namespace corvane::adlinks {
namespace {
bool g_paused = false;
float g_savedScale = 1;
}  // namespace

void ShowAlertDialog(const std::string& title, const std::string& desc) {
  engine::Debug::LogWarning("[" + title + "]" + desc);
}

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
