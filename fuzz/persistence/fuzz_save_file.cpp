// fuzz_save_file.cpp: LoadFromData on arbitrary file bytes. The first input byte picks the
// backup beside it (none, a good copy, or the same bytes) and whether the header is fixed up so
// that the body passes its checksum and reaches the JSON reader.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/persistence/base64.h"
#include "framework/persistence/crc32.h"
#include "framework/persistence/save_body.h"
#include "framework/persistence/xplayer_prefs_save_model.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kName = "xplayerprefs.sav";

const fs::path& Dir() {
  static const fs::path dir = [] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("fuzz-save-file-" + std::to_string(::getpid()));
    fs::create_directories(d);
    engine::SetLogEcho(false);
    engine::PlayerPrefs::Open("");  // memory only: the backup is read from the store in memory
    return d;
  }();
  return dir;
}

std::string GoodBackup() {
  static const std::string text = [] {
    corvane::XPlayerPrefsSaveModel m;
    m.SetInt("APPSTART_TIMES", 3);
    m.SetString("name", "x");
    std::string body = m.SerializeBody();
    std::vector<std::uint8_t> b(16 + body.size());
    std::memcpy(b.data(), "SAVEDATA", 8);
    std::uint32_t crc = corvane::CRC32::GetCrc32(body), n = std::uint32_t(body.size());
    for (int i = 0; i < 4; ++i) b[8 + i] = std::uint8_t(crc >> (8 * i));
    for (int i = 0; i < 4; ++i) b[12 + i] = std::uint8_t(n >> (8 * i));
    std::memcpy(b.data() + 16, body.data(), body.size());
    return corvane::EncodeBase64(b);
  }();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fs::path& dir = Dir();
  std::uint8_t mode = data[0];
  std::vector<std::uint8_t> file(data + 1, data + size);
  if ((mode & 4) && file.size() >= 16) {
    // Fix up tags, checksum and length so that the body is parsed.
    std::memcpy(file.data(), "SAVEDATA", 8);
    std::uint32_t n = std::uint32_t(file.size() - 16);
    std::uint32_t crc = corvane::CRC32::Update(0, file.data() + 16, n);
    for (int i = 0; i < 4; ++i) file[8 + i] = std::uint8_t(crc >> (8 * i));
    for (int i = 0; i < 4; ++i) file[12 + i] = std::uint8_t(n >> (8 * i));
  }
  {
    std::ofstream out(dir / kName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }
  const std::string key = std::string(kName) + "_bkdata";
  switch (mode & 3) {
    case 0:
      engine::PlayerPrefs::DeleteKey(key);
      break;
    case 1:
      engine::PlayerPrefs::SetString(key, GoodBackup());
      break;
    default:
      engine::PlayerPrefs::SetString(key, corvane::EncodeBase64(file));
      break;
  }
  corvane::XPlayerPrefsSaveModel m;
  m.LoadFromData(dir.string(), kName);
  // Whatever loaded must write again and read back the same (the flag is not read back).
  std::string body = m.SerializeBody();
  corvane::XPlayerPrefsSaveModel again;
  corvane::ReadSaveBody(body, again);
  std::string back = again.SerializeBody();
  if (m.IsLoaded()) back.replace(back.size() - 6, 5, "true");
  if (back != body) __builtin_trap();
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
  return 0;
}
