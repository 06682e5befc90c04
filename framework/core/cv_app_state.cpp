// cv_app_state.cpp: foreground/background tracking from the platform's pause and focus order.
#include "framework/core/cv_app_state.h"

#include <algorithm>

#include "engine/log.h"

namespace corvane {

// Turns the platform's pause and focus reports into two bus events, and those into named
// callbacks. A pause report only stores a flag; a focus report is checked against that flag and
// may send an event on KERNEL_EVT. The handlers subscribed in Awake receive it and run their own
// callback list, so the order of the two reports decides whether anything is announced.
void NamedCallbacks::Bind(const std::string& name, std::function<void()> action) {
  for (auto& [n, fn] : entries_)
    if (n == name) {
      fn = std::move(action);
      return;
    }
  entries_.emplace_back(name, std::move(action));
}

bool NamedCallbacks::Unbind(const std::string& name) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return e.first == name; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

bool NamedCallbacks::Has(const std::string& name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& e) { return e.first == name; });
}

void NamedCallbacks::RunAll() const {
  // A callback unbound by an earlier one still runs this time, while one bound during the run
  // waits for the next.
  auto snapshot = entries_;
  // Calling an empty std::function would throw std::bad_function_call and cut off the callbacks
  // after it.
  for (const auto& [name, fn] : snapshot)
    if (fn) fn();
}

namespace {
const char* Flag(bool b) {
  return b ? "True" : "False";
}
}  // namespace

void CVAppState::BindEvent_OnGameInBackgroud(std::function<void()> action,
                                             const std::string& eventName) {
  OnGameInBackgroudEvents.Bind(eventName, std::move(action));
}

void CVAppState::BindEvent_OnGameIsFocused(std::function<void()> action,
                                           const std::string& eventName) {
  OnGameIsFocusedEvents.Bind(eventName, std::move(action));
}

// One name covers both lists; a list that lacks it is left unchanged.
void CVAppState::UnBindEvent(const std::string& eventName) {
  OnGameInBackgroudEvents.Unbind(eventName);
  OnGameIsFocusedEvents.Unbind(eventName);
}

void CVAppState::OnGameInBackgroud(std::int32_t, EventParams) {
  engine::Debug::Log("[CVAppState]应用切入到了后台");
  OnGameInBackgroudEvents.RunAll();
}

void CVAppState::OnGameIsFocused(std::int32_t, EventParams) {
  engine::Debug::Log("[CVAppState]应用回到了前台");
  OnGameIsFocusedEvents.RunAll();
}

void CVAppState::RegisterInternalEvents() {
  auto* bus = GameEventMgr::Instance();
  bus->Subscribe(TGlobalEvents::APP_ISBACKGROUND, OnEvent(this, &CVAppState::OnGameInBackgroud),
                 TEventLayer::KERNEL_EVT);
  bus->Subscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(this, &CVAppState::OnGameIsFocused),
                 TEventLayer::KERNEL_EVT);
}

// Names the same object, methods and layer as the subscription, then drops the callbacks bound by
// other code too, which must bind again to be called after a new registration.
void CVAppState::UnRegisterInternalEvents() {
  auto* bus = GameEventMgr::Instance();
  bus->Unsubscribe(TGlobalEvents::APP_ISBACKGROUND, OnEvent(this, &CVAppState::OnGameInBackgroud),
                   TEventLayer::KERNEL_EVT);
  bus->Unsubscribe(TGlobalEvents::APP_ISFOCUS, OnEvent(this, &CVAppState::OnGameIsFocused),
                   TEventLayer::KERNEL_EVT);
  OnGameInBackgroudEvents.Clear();
  OnGameIsFocusedEvents.Clear();
}

void CVAppState::Awake() {
  RegisterInternalEvents();
}

void CVAppState::OnDestroy() {
  SingletonMono<CVAppState>::OnDestroy();
  UnRegisterInternalEvents();
}

void CVAppState::OnApplicationPause(bool paused) {
  isPause = paused;
  engine::Debug::Log(std::string("[OnApplicationPause]isPause ") + Flag(isPause) + " isFocus " +
                     Flag(isFocus));
}

// Pause true followed by focus false sends APP_ISBACKGROUND; focus true with the pause flag still
// set then sends APP_ISFOCUS. Had pause false come before that focus true, neither branch would
// match and nothing would be sent.
void CVAppState::OnApplicationFocus(bool focused) {
  isFocus = focused;
  engine::Debug::Log(std::string("[OnApplicationFocus]isPause ") + Flag(isPause) + " isFocus " +
                     Flag(isFocus));
  // Only focus changes while the platform reports the app paused mean a trip to the
  // background and back; a dialog over the app changes focus alone.
  if (isFocus && isPause)
    GameEventMgr::Instance()->Send(TGlobalEvents::APP_ISFOCUS, TEventLayer::KERNEL_EVT);
  else if (isPause && !isFocus)
    GameEventMgr::Instance()->Send(TGlobalEvents::APP_ISBACKGROUND, TEventLayer::KERNEL_EVT);
}

void CVAppState::Dump(engine::Json& out) const {
  out["isPause"] = isPause;
  out["isFocus"] = isFocus;
}

}  // namespace corvane
