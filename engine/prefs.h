// prefs.h: the preference store of text values, one JSON object in <data-dir>/prefs.json.
#pragma once

#include <map>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static std::string GetString(const std::string& key, const std::string& def = "");
  static void SetString(const std::string& key, const std::string& value);
  static int GetInt(const std::string& key, int def = 0);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Durable when it returns: temporary file, fsync, rename, directory fsync.
  static bool Save();

  // Lifecycle, run by the engine: Open reads the file (a damaged file is moved aside to
  // prefs.json.corrupt-<n> with an error log, and the store starts empty).
  static void Open(const std::string& dir);
  static void Close();  // saves if changed
  static void SaveIfDirty();
  static const std::map<std::string, std::string>& All();
};

}  // namespace engine

namespace engine {
// Replaces a file so that a crash at any point leaves the old or the new content.
bool AtomicWriteFile(const std::string& path, const std::string& data);
}  // namespace engine
