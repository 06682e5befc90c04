// xplayer_prefs.cpp: initialisation on first use, typed set/get, and the save location.
#include "framework/persistence/xplayer_prefs.h"

#include <exception>
#include <filesystem>
#include <stdexcept>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/utf8.h"
#include "engine/world.h"
#include "framework/persistence/xplayer_prefs_app_listener.h"
#include "framework/stores.h"
#include "services/android/android_runtime.h"

namespace corvane {
namespace {

// isLoaded turns true only after a load has returned, so a true flag implies a non-null saveModel.
// The reverse does not hold: a load that threw leaves a model behind with the flag still false.
struct State {
  bool isLoaded = false;
  std::unique_ptr<XPlayerPrefsSaveModel> saveModel;
  // The preference store outlives this one: withdraw the retry that would save this model.
  ~State() { engine::SaveHealth::Recovered(std::string(XPlayerPrefs::SaveFileName)); }
};
State& state() {
  return engine::PerRun<State>();
}

// Initialises and returns the model; for the non-Try operations a failed initialisation is
// logged and gives nullptr, so that they fall back to their defaults.
XPlayerPrefsSaveModel* Ready() {
  try {
    // Costs one flag test once loaded. After a failed attempt the flag is still false, so the next
    // access tries the whole initialisation again.
    XPlayerPrefs::Init();
    return state().saveModel.get();
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return nullptr;
  }
}

// The JSON writer replaces ill-formed UTF-8 with U+FFFD, so such a key would come back from disk
// as a different one. The key is checked first because the second message quotes it.
void RequireUtf8(std::string_view key, std::string_view value = {}) {
  if (!engine::utf8::IsValid(key))
    throw std::invalid_argument("[XPlayerPrefs]a key that is not valid UTF-8 was not stored");
  if (!engine::utf8::IsValid(value))
    throw std::invalid_argument("[XPlayerPrefs]the value for \"" + std::string(key) +
                                "\" is not valid UTF-8; not stored");
}

// Shared path of the six setters. Text is checked before Init, so a rejected key never triggers a
// load, and an exception thrown by `set` also ends as a logged false.
template <class F>
bool TrySet(std::string_view key, std::string_view value, F&& set) {
  try {
    RequireUtf8(key, value);
    XPlayerPrefs::Init();
    set(*state().saveModel);
    return true;
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    return false;
  }
}

}  // namespace

std::string XPlayerPrefs::GetSaveDirectory() {
  if (services::android::Available()) {
    std::string dir = services::android::FilesDir();
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist yet; with the error_code
    // overload a failed lookup falls back to the uncanonicalised path.
    auto canonical = std::filesystem::weakly_canonical(dir, ec);
    return ec ? dir : canonical.string();
  }
  return engine::Application::persistentDataPath();
}

std::string XPlayerPrefs::GetSavePath() {
  return (std::filesystem::path(GetSaveDirectory()) / SaveFileName).string();
}

void XPlayerPrefs::Init() {
  State& s = state();
  if (s.isLoaded) return;
  // The listener lives on its own surviving object; without an engine world (command-line
  // tools) there is nothing to listen to.
  if (engine::World::TryGet()) XPlayerPrefsAppListener::Instance()->HookListener();
  // Each attempt starts from a new model, so a retry never builds on pools left by a load that
  // threw.
  s.saveModel = std::make_unique<XPlayerPrefsSaveModel>();
  s.saveModel->LoadFromData(GetSaveDirectory(), std::string(SaveFileName));
  // Set last, so that an exception above leaves the store uninitialised. A damaged file normally
  // does not throw: the model falls back to its backup or to empty pools, and that counts as
  // loaded.
  s.isLoaded = true;
}

bool XPlayerPrefs::TrySetInt(std::string_view key, std::int32_t value) {
  return TrySet(key, {}, [&](XPlayerPrefsSaveModel& m) { m.SetInt(key, value); });
}
bool XPlayerPrefs::TrySetFloat(std::string_view key, float value) {
  return TrySet(key, {}, [&](XPlayerPrefsSaveModel& m) { m.SetFloat(key, value); });
}
bool XPlayerPrefs::TrySetBool(std::string_view key, bool value) {
  return TrySet(key, {}, [&](XPlayerPrefsSaveModel& m) { m.SetBool(key, value); });
}
// The one setter whose value is text, so the value is checked along with the key.
bool XPlayerPrefs::TrySetString(std::string_view key, std::string_view value) {
  return TrySet(key, value, [&](XPlayerPrefsSaveModel& m) { m.SetString(key, value); });
}
bool XPlayerPrefs::TrySetVector2(std::string_view key, engine::Vector2 value) {
  return TrySet(key, {}, [&](XPlayerPrefsSaveModel& m) { m.SetVector2(key, value); });
}
bool XPlayerPrefs::TrySetVector3(std::string_view key, engine::Vector3 value) {
  return TrySet(key, {}, [&](XPlayerPrefsSaveModel& m) { m.SetVector3(key, value); });
}

// Each kind has its own pool: after SetInt("hp", 7), GetInt("hp") gives 7 while GetFloat("hp",
// 1.5f) still gives 1.5.
std::int32_t XPlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  auto* m = Ready();
  return m ? m->GetInt(key, defaultValue) : defaultValue;
}
float XPlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
  auto* m = Ready();
  return m ? m->GetFloat(key, defaultValue) : defaultValue;
}
bool XPlayerPrefs::GetBool(std::string_view key, bool defaultValue) {
  auto* m = Ready();
  return m ? m->GetBool(key, defaultValue) : defaultValue;
}
std::string XPlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  auto* m = Ready();
  return m ? m->GetString(key, defaultValue) : std::string(defaultValue);
}
engine::Vector2 XPlayerPrefs::GetVector2(std::string_view key, engine::Vector2 defaultValue) {
  auto* m = Ready();
  return m ? m->GetVector2(key, defaultValue) : defaultValue;
}
engine::Vector3 XPlayerPrefs::GetVector3(std::string_view key, engine::Vector3 defaultValue) {
  auto* m = Ready();
  return m ? m->GetVector3(key, defaultValue) : defaultValue;
}

// Looks through all six kinds; a failed initialisation also reads as false.
bool XPlayerPrefs::HasKey(std::string_view key) {
  auto* m = Ready();
  return m && m->HasKey(key);
}

void XPlayerPrefs::DeleteKey(std::string_view key) {
  if (auto* m = Ready()) m->RemoveKey(key);
}

void XPlayerPrefs::DeleteAll() {
  if (auto* m = Ready()) m->DeleteAll();
  Save();
}

void XPlayerPrefs::Save() {
  auto* m = Ready();
  if (!m) return;
  // A freshly loaded model is already marked changed and has no checksum of its own write, so the
  // first save of a run writes even if nothing was set.
  m->Save(GetSaveDirectory(), std::string(SaveFileName),
          [] { engine::Debug::Log("XPlayerPref Data saved."); });
  // A failed save is retried by the engine's save loop (and once more at shutdown), and the
  // player is told while it fails.
  if (m->SaveFailed())
    engine::SaveHealth::Failed(std::string(SaveFileName), [] {
      // A failed save marks the model changed again, so this call really writes instead of finding
      // nothing to do.
      XPlayerPrefs::Save();
      // The model is looked up again rather than captured, and having none counts as nothing left
      // to save.
      return !Model() || !Model()->SaveFailed();
    });
  else
    engine::SaveHealth::Recovered(std::string(SaveFileName));
}

bool XPlayerPrefs::IsLoaded() {
  return state().isLoaded;
}
// Does not initialise, unlike the getters. The State keeps ownership, and an Init that retries
// after a failure replaces the object.
XPlayerPrefsSaveModel* XPlayerPrefs::Model() {
  return state().saveModel.get();
}

}  // namespace corvane

// Only creates the State; the save file is not read until the first Init. State has internal
// linkage, so this function must stay in the same source file.
void corvane::stores::XPlayerPrefs(engine::Context& c) {
  c.Make<corvane::State>();
}
