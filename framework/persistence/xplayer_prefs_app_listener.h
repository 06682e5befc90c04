// xplayer_prefs_app_listener.h: saves the key-value store when the app goes to the background.
#pragma once

#include "framework/core/singleton.h"

namespace corvane {

// Going to the background is reported as pause on, then focus off: that is when it saves.
// Losing focus alone (a system dialog) and quitting do not save.
class XPlayerPrefsAppListener : public SingletonMono<XPlayerPrefsAppListener> {
  ENGINE_COMPONENT(XPlayerPrefsAppListener)

 public:
  XPlayerPrefsAppListener() = default;

  void Init();
  // Called by the store when it creates the listener; nothing to do.
  void HookListener() {}
  void NormalSave();

  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  bool isPause = false;
  bool isFocus = false;
};

}  // namespace corvane
