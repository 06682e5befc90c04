// xplayer_prefs.h: the framework's typed key-value store, a static facade over one save model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "framework/persistence/xplayer_prefs_save_model.h"

namespace corvane {

// Main thread only. Loads itself on first use; writes only on Save(), DeleteAll(), or when the
// app loses focus while paused (XPlayerPrefsAppListener).
class XPlayerPrefs {
 public:
  static constexpr std::string_view SaveFileName = "xplayerprefs.sav";

  // Android: the activity's files directory, canonical. Elsewhere: the data directory
  // (Application::persistentDataPath), next to prefs.json.
  static std::string GetSaveDirectory();
  static std::string GetSavePath();

  static void Init();

  // True when stored; an error (including a failed initialisation) is logged and gives false.
  static bool TrySetInt(std::string_view key, std::int32_t value);
  static bool TrySetFloat(std::string_view key, float value);
  static bool TrySetBool(std::string_view key, bool value);
  static bool TrySetString(std::string_view key, std::string_view value);
  static bool TrySetVector2(std::string_view key, engine::Vector2 value);
  static bool TrySetVector3(std::string_view key, engine::Vector3 value);
  static void SetInt(std::string_view key, std::int32_t value) { TrySetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { TrySetFloat(key, value); }
  static void SetBool(std::string_view key, bool value) { TrySetBool(key, value); }
  static void SetString(std::string_view key, std::string_view value) { TrySetString(key, value); }
  static void SetVector2(std::string_view key, engine::Vector2 value) { TrySetVector2(key, value); }
  static void SetVector3(std::string_view key, engine::Vector3 value) { TrySetVector3(key, value); }

  // The stored value of that kind, or the default when the key has none of that kind.
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static bool GetBool(std::string_view key, bool defaultValue = false);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static engine::Vector2 GetVector2(std::string_view key, engine::Vector2 defaultValue = {});
  static engine::Vector3 GetVector3(std::string_view key, engine::Vector3 defaultValue = {});

  static bool HasKey(std::string_view key);
  // Removes the key from every kind; written at the next save.
  static void DeleteKey(std::string_view key);
  // Empties every kind and saves.
  static void DeleteAll();
  // Writes the file and its backup now if anything changed; logs "XPlayerPref Data saved.".
  static void Save();

  static bool IsLoaded();
  // The loaded model (nullptr before Init), for tools and tests.
  static XPlayerPrefsSaveModel* Model();
};

}  // namespace corvane
