// corvane_tracker_mgr.h: the tracker manager: picks the analytics plug-in and forwards to it.
#pragma once

#include <string>

#include "engine/handle.h"
#include "framework/core/singleton.h"
#include "framework/tracking/corvane_tracker_template.h"

namespace corvane {

// Picks the analytics plug-in and forwards to it.
class CorvaneTrackerMgr : public SingletonMono<CorvaneTrackerMgr> {
  ENGINE_COMPONENT(CorvaneTrackerMgr)
 public:
  // Once: renames the object "CorvaneTrackerMgr", adds the plug-in and initialises it.
  void Init();
  // The plug-in on this object, added if missing; initialises the manager first.
  CorvaneTrackerTemplate* GetPlugin();
  std::string GetChannelID() { return GetPlugin()->GetChannelID(); }

  bool initialized() const { return isInit; }

 private:
  engine::Ref<CorvaneTrackerTemplate> template_;
  bool isInit = false;
};

}  // namespace corvane
