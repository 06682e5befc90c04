// prefs.h: the preference store of text values, one JSON object in <data-dir>/prefs.json.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine's store of text values, one JSON file in the data directory.
class PlayerPrefs {
 public:
  static std::string GetString(const std::string& key, const std::string& def = "");
  // A key or value that is not valid UTF-8 is refused: false, with an error log.
  static bool TrySetString(const std::string& key, const std::string& value);
  static void SetString(const std::string& key, const std::string& value) {
    TrySetString(key, value);
  }
  static int GetInt(const std::string& key, int def = 0);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Durable when it returns: temporary file, fsync, rename, directory fsync. The file it
  // replaces is kept as prefs.json.prev, the last good generation.
  static bool Save();

  // Lifecycle, run by the engine. Open takes the data directory for this process and reads the
  // file: damaged entries are dropped and kept in prefs.json.corrupt-<n>; a file that does not
  // parse is kept there whole and the last good generation is read instead. False, with the
  // reason in *error, when another process holds the directory: the store then reads but never
  // writes.
  static bool Open(const std::string& dir, std::string* error = nullptr);
  // Saves if changed, and makes one last attempt at every failing save, whatever the retry wait.
  static void Close();
  // End of frame: saves if changed; failing saves are retried every kRetryFrames calls.
  static void SaveIfDirty();
  static const std::map<std::string, std::string>& All();

  static constexpr int kRetryFrames = 120;
};

// Saves that did not reach the disk. While any is failing the game tells the player; each is
// retried with the preference store's own retries and once more when the store closes.
class SaveHealth {
 public:
  // `retry` is called until it returns true (or Recovered is called for `what`).
  static void Failed(const std::string& what, std::function<bool()> retry);
  static void Recovered(const std::string& what);
  static bool Failing();
};

// Replaces a file so that a crash at any point leaves the old or the new content. The temporary
// file has a name of its own in each process and call, so that writers never move one another's
// half-written files into place.
bool AtomicWriteFile(const std::string& path, const std::string& data);

}  // namespace engine

namespace engine::prefs_text {

// prefs.json read entry by entry: a member whose key or value is not a well-formed string
// (another kind of value, a nested value, a bad escape, a byte that is not UTF-8) is dropped and
// its raw text kept in `dropped`; `parsed` is false when the object itself cannot be read.
// A key that comes twice keeps its first value; the later entries' raw text is kept in
// `repeated`. When the object cannot be read to its end, `salvaged` holds the entries read whole
// before the damage.
struct Read {
  bool parsed = false;
  std::string error;  // why it did not parse, with the byte offset
  std::map<std::string, std::string> values;
  std::vector<std::string> dropped;
  std::vector<std::string> repeated;
  std::vector<std::string> repeatedKeys;
  std::map<std::string, std::string> salvaged;
  std::string lastKey;  // the last entry read whole (the writer writes keys in order)
};
Read Parse(std::string_view text);
// One compact JSON object of the values.
std::string Write(const std::map<std::string, std::string>& values);

}  // namespace engine::prefs_text
