// xplayer_prefs_save_model.cpp: value operations, save (backup first) and load with fallbacks.
#include "framework/persistence/xplayer_prefs_save_model.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/persistence/base64.h"
#include "framework/persistence/crc32.h"
#include "framework/persistence/save_body.h"
#include "framework/persistence/save_file_io.h"

namespace corvane {
namespace {

std::string JoinPath(const std::string& dir, const std::string& name) {
  return (std::filesystem::path(dir) / name).string();
}

void PutLE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}
std::uint32_t GetLE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// Keeps an unreadable file next to its place, so that the save that follows does not destroy the
// last copy of the player's data.
void KeepAside(const std::string& file) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    std::string aside = file + ".corrupt-" + std::to_string(n);
    if (std::filesystem::exists(aside, ec)) continue;
    std::filesystem::rename(file, aside, ec);
    if (ec)
      engine::Debug::LogError("[XPlayerPrefs]" + file +
                              " and its backup are damaged; could not keep it as " + aside + ": " +
                              ec.message());
    else
      engine::Debug::LogError("[XPlayerPrefs]" + file + " and its backup are damaged; kept as " +
                              aside + ", starting with an empty store");
    return;
  }
}

}  // namespace

XPlayerPrefsSaveModel::XPlayerPrefsSaveModel() = default;

// --- values

void XPlayerPrefsSaveModel::SetInt(std::string_view key, std::int32_t value) {
  isChanged = true;
  if (auto* r = intPool.Find(key))
    r->Value = value;
  else
    intPool.Assign(key, UInteger(std::string(key), value));
}
void XPlayerPrefsSaveModel::SetFloat(std::string_view key, float value) {
  isChanged = true;
  if (auto* r = floatPool.Find(key))
    r->Value = value;
  else
    floatPool.Assign(key, UFloat(std::string(key), value));
}
void XPlayerPrefsSaveModel::SetBool(std::string_view key, bool value) {
  isChanged = true;
  if (auto* r = boolPool.Find(key))
    r->Value = value;
  else
    boolPool.Assign(key, UBoolean(std::string(key), value));
}
void XPlayerPrefsSaveModel::SetString(std::string_view key, std::string_view value) {
  isChanged = true;
  if (auto* r = strPool.Find(key))
    r->Value = std::string(value);
  else
    strPool.Assign(key, UString(std::string(key), std::string(value)));
}
void XPlayerPrefsSaveModel::SetVector2(std::string_view key, engine::Vector2 value) {
  isChanged = true;
  vector2Pool.Assign(key, UVector2(std::string(key), value));
}
void XPlayerPrefsSaveModel::SetVector3(std::string_view key, engine::Vector3 value) {
  isChanged = true;
  vector3Pool.Assign(key, UVector3(std::string(key), value));
}

std::int32_t XPlayerPrefsSaveModel::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto* r = intPool.Find(key);
  return r ? r->Value : defaultValue;
}
float XPlayerPrefsSaveModel::GetFloat(std::string_view key, float defaultValue) const {
  const auto* r = floatPool.Find(key);
  return r ? r->Value : defaultValue;
}
bool XPlayerPrefsSaveModel::GetBool(std::string_view key, bool defaultValue) const {
  const auto* r = boolPool.Find(key);
  return r ? r->Value : defaultValue;
}
std::string XPlayerPrefsSaveModel::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
  const auto* r = strPool.Find(key);
  return r ? r->Value : std::string(defaultValue);
}
engine::Vector2 XPlayerPrefsSaveModel::GetVector2(std::string_view key,
                                                  engine::Vector2 defaultValue) const {
  const auto* r = vector2Pool.Find(key);
  return r ? r->ToVector2() : defaultValue;
}
engine::Vector3 XPlayerPrefsSaveModel::GetVector3(std::string_view key,
                                                  engine::Vector3 defaultValue) const {
  const auto* r = vector3Pool.Find(key);
  return r ? r->ToVector3() : defaultValue;
}

bool XPlayerPrefsSaveModel::HasKey(std::string_view key) const {
  return strPool.Contains(key) || floatPool.Contains(key) || intPool.Contains(key) ||
         boolPool.Contains(key) || vector2Pool.Contains(key) || vector3Pool.Contains(key);
}

void XPlayerPrefsSaveModel::RemoveKey(std::string_view key) {
  strPool.Erase(key);
  floatPool.Erase(key);
  intPool.Erase(key);
  boolPool.Erase(key);
  vector2Pool.Erase(key);
  vector3Pool.Erase(key);
  isChanged = true;
}

void XPlayerPrefsSaveModel::DeleteAll() {
  strPool.Clear();
  floatPool.Clear();
  intPool.Clear();
  boolPool.Clear();
  vector2Pool.Clear();
  vector3Pool.Clear();
  isChanged = true;
}

std::string XPlayerPrefsSaveModel::SerializeBody() const {
  std::string out;
  AppendSaveBody(out, *this);
  return out;
}

// --- save

void XPlayerPrefsSaveModel::Save(const std::string& path, const std::string& fileName,
                                 const std::function<void()>& onComplete) {
  if (!isChanged || inFSWrite) return;
  isChanged = false;
  savePath = path;
  saveName = fileName;
  inFSWrite = true;
  bool written = false;
  try {
    // The body is written straight into the file buffer after its header; the buffer is kept
    // from save to save.
    std::size_t end = WriteSaveBody(chunkdata, kHeaderSize, *this);
    std::uint32_t crc = CRC32::Update(0, chunkdata.data() + kHeaderSize, end - kHeaderSize);
    if (lastCrcWritten && static_cast<std::int32_t>(crc) == lastCrc) {
      chunkdata.resize(end);  // the same bytes as the last file
      inFSWrite = false;
      saveFailed = false;
      if (onComplete) onComplete();
      return;
    }
    if (end - kHeaderSize > std::size_t(std::numeric_limits<std::int32_t>::max()))
      throw std::runtime_error("save data of " + std::to_string(end) + " bytes is too large");
    chunkdata.resize(end);
    std::memcpy(chunkdata.data(), "SAVEDATA", 8);
    PutLE32(chunkdata.data() + 8, crc);
    PutLE32(chunkdata.data() + 12, static_cast<std::uint32_t>(end - kHeaderSize));

    savefile::EnsureDirectory(savePath);
    // The backup goes first and is on disk before the file is touched: whatever happens to the
    // file from here on, the next load finds one good copy.
    engine::PlayerPrefs::SetString(saveName + std::string(BK_SUFFIX), EncodeBase64(chunkdata));
    if (!engine::PlayerPrefs::Save())
      throw std::runtime_error("cannot write the backup of " + saveName +
                               " to the preference store");
    savefile::WriteInPlace(JoinPath(savePath, saveName), chunkdata);

    lastCrc = static_cast<std::int32_t>(crc);
    lastCrcWritten = true;
    written = true;
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
  }
  inFSWrite = false;
  saveFailed = !written;
  if (!written) {
    isChanged = true;  // the next save tries again
    return;
  }
  if (onComplete) onComplete();
}

// --- load

void XPlayerPrefsSaveModel::TakePools(XPlayerPrefsSaveModel& from) {
  strPool = std::move(from.strPool);
  floatPool = std::move(from.floatPool);
  intPool = std::move(from.intPool);
  boolPool = std::move(from.boolPool);
  vector2Pool = std::move(from.vector2Pool);
  vector3Pool = std::move(from.vector3Pool);
}

// Checks and parses file bytes (16 or more); the maps change only for a good copy. Throws for a
// negative length or a body that passes its checksum but does not parse.
XPlayerPrefsSaveModel::Copy XPlayerPrefsSaveModel::LoadChunk(
    const std::vector<std::uint8_t>& bytes) {
  const std::uint8_t* p = bytes.data();
  bool tagsOk = std::memcmp(p, "SAVE", 4) == 0 && std::memcmp(p + 4, "DATA", 4) == 0;
  std::uint32_t stored = GetLE32(p + 8);
  auto length = static_cast<std::int32_t>(GetLE32(p + 12));
  if (length < 0) throw std::runtime_error("save data has a negative body length");
  // Never more than is there: a forged length allocates nothing.
  std::size_t n = std::min<std::size_t>(std::size_t(length), bytes.size() - kHeaderSize);
  std::string_view body(reinterpret_cast<const char*>(p + kHeaderSize), n);
  if (!tagsOk) return Copy::Unusable;
  if (CRC32::GetCrc32(body) != stored) return Copy::Unusable;
  XPlayerPrefsSaveModel parsed;
  ReadSaveBody(body, parsed);
  TakePools(parsed);
  return Copy::Good;
}

void XPlayerPrefsSaveModel::LoadFromData(const std::string& path, const std::string& fileName) {
  isChanged = true;
  std::string file = JoinPath(path, fileName);
  try {
    if (!savefile::Exists(file)) {
      // A first launch has no backup either; a backup without its file means the file was lost.
      std::string key = fileName + std::string(BK_SUFFIX);
      if (!engine::PlayerPrefs::HasKey(key)) return;
      if (TryBackup(fileName)) {
        isLoaded = true;
        engine::Debug::LogWarning("[XPlayerPrefs]" + file +
                                  " is missing; restored from its backup");
      }
      return;
    }
    std::vector<std::uint8_t> bytes = savefile::ReadAll(file);
    if (bytes.size() >= kHeaderSize && LoadChunk(bytes) == Copy::Good) return;
    isLoaded = true;
    engine::Debug::LogWarning("[XPlayerPrefs]" + file + " is damaged; loading its backup");
  } catch (const std::exception& e) {
    // Unreadable, or a body that passed its checksum and still does not parse: the backup is
    // tried all the same, or the next save would replace it with an empty store.
    isLoaded = true;
    engine::Debug::LogError(e.what());
  }
  if (!TryBackup(fileName)) KeepAside(file);
}

void XPlayerPrefsSaveModel::LoadFromBackup(const std::string& /*path*/,
                                           const std::string& fileName) {
  TryBackup(fileName);
}

// True when a good copy replaced the maps. Errors are swallowed: the model keeps what it had.
bool XPlayerPrefsSaveModel::TryBackup(const std::string& fileName) {
  isChanged = true;
  try {
    std::string key = fileName + std::string(BK_SUFFIX);
    std::string text = engine::PlayerPrefs::HasKey(key) ? engine::PlayerPrefs::GetString(key)
                                                        : std::string(kDefaultBackup);
    if (text.empty()) return false;
    auto bytes = DecodeBase64(text);
    if (!bytes) return false;
    if (bytes->size() < kHeaderSize) {
      isLoaded = true;
      return false;
    }
    if (LoadChunk(*bytes) == Copy::Good) return true;
    isLoaded = true;
  } catch (const std::exception&) {
  }
  return false;
}

}  // namespace corvane
