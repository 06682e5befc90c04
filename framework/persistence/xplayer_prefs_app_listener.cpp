// xplayer_prefs_app_listener.cpp: pause/focus bookkeeping and the background save.
#include "framework/persistence/xplayer_prefs_app_listener.h"

#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "framework/persistence/xplayer_prefs.h"

namespace corvane {
namespace {

// Remembers the latest pause and focus reports and saves the store when a focus report finds the
// app paused and unfocused. Start keeps the object across scene loads and makes sure the store is
// loaded.
const char* Flag(bool b) {
  return b ? "True" : "False";
}

}  // namespace

void XPlayerPrefsAppListener::Init() {
  XPlayerPrefs::Init();
}

void XPlayerPrefsAppListener::NormalSave() {
  XPlayerPrefs::Save();
}

void XPlayerPrefsAppListener::Start() {
  engine::DontDestroyOnLoad(gameObject());
  XPlayerPrefs::Init();
}

void XPlayerPrefsAppListener::OnApplicationPause(bool paused) {
  // Only recorded here; the focus report that follows decides on the save.
  isPause = paused;
  engine::Debug::Log(std::string("[OnApplicationPause]isPause ") + Flag(isPause) + " isFocus " +
                     Flag(isFocus));
}

void XPlayerPrefsAppListener::OnApplicationFocus(bool focused) {
  isFocus = focused;
  engine::Debug::Log(std::string("[OnApplicationFocus]isPause ") + Flag(isPause) + " isFocus " +
                     Flag(isFocus));
  // Tested after isFocus is updated, so regaining focus while still paused saves nothing.
  if (isPause && !isFocus) NormalSave();
}

}  // namespace corvane
