// cv_app_state.h: turns platform pause/focus reports into bus announcements and named callbacks.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/game_event_mgr.h"
#include "framework/core/singleton.h"

namespace corvane {

// Callbacks bound by name (case-sensitive); binding a name again replaces it in place.
class NamedCallbacks {
 public:
  void Bind(const std::string& name, std::function<void()> action);
  bool Unbind(const std::string& name);
  void Clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  bool Has(const std::string& name) const;
  // Calls every non-empty callback once, in binding order. Works on a copy, so a callback
  // may bind or unbind without disturbing this run.
  void RunAll() const;

 private:
  std::vector<std::pair<std::string, std::function<void()>>> entries_;
};

// Announces pause and focus changes on the bus and runs the named callbacks.
class CVAppState : public SingletonMono<CVAppState> {
  ENGINE_COMPONENT(CVAppState)
 public:
  void Initialize() {}

  void BindEvent_OnGameInBackgroud(std::function<void()> action, const std::string& eventName);
  void BindEvent_OnGameIsFocused(std::function<void()> action, const std::string& eventName);
  void UnBindEvent(const std::string& eventName);

  // Bus handlers for APP_ISBACKGROUND and APP_ISFOCUS on KERNEL_EVT.
  void OnGameInBackgroud(std::int32_t key, EventParams paramList);
  void OnGameIsFocused(std::int32_t key, EventParams paramList);

  void RegisterInternalEvents();
  void UnRegisterInternalEvents();

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void Dump(engine::Json& out) const override;

  bool isPauseState() const { return isPause; }
  bool isFocusState() const { return isFocus; }

 private:
  bool isPause = false;
  bool isFocus = false;

 public:
  NamedCallbacks OnGameInBackgroudEvents;
  NamedCallbacks OnGameIsFocusedEvents;
};

}  // namespace corvane
