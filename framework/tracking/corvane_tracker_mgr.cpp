// corvane_tracker_mgr.cpp: one-time tracker start-up and the plug-in lookup.
#include "framework/tracking/corvane_tracker_mgr.h"

#include "framework/tracking/corvane_tracker_tapdb.h"

namespace corvane {

void CorvaneTrackerMgr::Init() {
  if (isInit) return;
  // Set first: GetPlugin calls Init again, which must return at once.
  isInit = true;
  gameObject()->name = "CorvaneTrackerMgr";
  if (!template_) {
    template_ = GetPlugin();
    template_->Init();
  }
}

CorvaneTrackerTemplate* CorvaneTrackerMgr::GetPlugin() {
  Init();
  auto* plugin = GetComponent<CorvaneTrackerTapDB>();
  if (!plugin) plugin = gameObject()->AddComponent<CorvaneTrackerTapDB>();
  template_ = plugin;
  return plugin;
}

}  // namespace corvane
