// xplayer_prefs_save_model.h: the store's six typed maps and their checksummed file with backup.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "framework/persistence/ci_map.h"
#include "framework/persistence/pref_values.h"

namespace corvane {

// File: "SAVE" "DATA", CRC-32 of the body (little-endian), body length n (int32 little-endian),
// then n bytes of compact UTF-8 JSON. A Base64 copy of the same bytes lives in the engine's
// preference store under the file name followed by "_bkdata".
class XPlayerPrefsSaveModel {
 public:
  static constexpr std::string_view BK_SUFFIX = "_bkdata";
  // Backup text used when the preference store holds none ("%7B%7D": too short to be a file).
  static constexpr std::string_view kDefaultBackup = "JTdCJTdE";
  static constexpr std::int32_t kInitialCrc = -255;
  static constexpr std::size_t kHeaderSize = 16;

  XPlayerPrefsSaveModel();

  bool IsLoaded() const { return isLoaded; }
  bool IsChanged() const { return isChanged; }
  std::int32_t LastCrc() const { return lastCrc; }
  // The complete file bytes of the last save that got past serialisation.
  const std::vector<std::uint8_t>& ChunkData() const { return chunkdata; }
  // The last Save() wrote nothing because of an error.
  bool SaveFailed() const { return saveFailed; }

  // --- values. Setters mark the model changed. The plain kinds keep the record's Key as first
  // written; the vector kinds take this call's spelling for the record's Key.
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetBool(std::string_view key, bool value);
  void SetString(std::string_view key, std::string_view value);
  void SetVector2(std::string_view key, engine::Vector2 value);
  void SetVector3(std::string_view key, engine::Vector3 value);
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  bool GetBool(std::string_view key, bool defaultValue) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  engine::Vector2 GetVector2(std::string_view key, engine::Vector2 defaultValue) const;
  engine::Vector3 GetVector3(std::string_view key, engine::Vector3 defaultValue) const;
  bool HasKey(std::string_view key) const;
  void RemoveKey(std::string_view key);
  void DeleteAll();

  // --- persistence (main thread). Save writes only when changed and when the body differs from
  // the last one written; onComplete runs after a write or after finding nothing to write.
  // Failures are logged, leave the model marked changed and skip onComplete.
  void Save(const std::string& path, const std::string& fileName,
            const std::function<void()>& onComplete);
  void LoadFromData(const std::string& path, const std::string& fileName);
  void LoadFromBackup(const std::string& path, const std::string& fileName);

  // The compact JSON body of the current state.
  std::string SerializeBody() const;

 private:
  bool isLoaded = false;
  bool isChanged = false;

 public:
  CaseInsensitiveMap<UString> strPool;
  CaseInsensitiveMap<UFloat> floatPool;
  CaseInsensitiveMap<UInteger> intPool;
  CaseInsensitiveMap<UBoolean> boolPool;
  CaseInsensitiveMap<UVector2> vector2Pool;
  CaseInsensitiveMap<UVector3> vector3Pool;

 private:
  enum class Copy { Good, Unusable };
  Copy LoadChunk(const std::vector<std::uint8_t>& bytes);
  bool TryBackup(const std::string& fileName);
  void TakePools(XPlayerPrefsSaveModel& from);

  std::string savePath;
  std::string saveName;
  std::int32_t lastCrc = kInitialCrc;
  bool lastCrcWritten = false;  // lastCrc describes a file this model wrote
  bool inFSWrite = false;
  bool saveFailed = false;
  std::vector<std::uint8_t> chunkdata;
};

}  // namespace corvane
