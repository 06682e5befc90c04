// fuzz_save_file.cpp: LoadFromData on arbitrary file bytes. The first input byte picks the
// backup beside it (none, a good copy, or the same bytes) and whether the header is fixed up so
// that the body passes its checksum and reaches the JSON reader.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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
#include "framework/stores.h"
#include "fuzz/fuzz_context.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kName = "xplayerprefs.sav";

// A folder in /tmp for one input, gone when the input is done (libFuzzer ends without running
// exit handlers, so nothing may outlive an input).
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string t = (fs::temp_directory_path() / "fuzz-save-file-XXXXXX").string();
    if (!mkdtemp(t.data())) __builtin_trap();
    path = t;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// Whether the file's header and checksum let its body be read (as the loader decides).
bool FileUsable(const std::vector<std::uint8_t>& f) {
  if (f.size() < 16 || std::memcmp(f.data(), "SAVEDATA", 8) != 0) return false;
  auto le32 = [&](std::size_t at) {
    return std::uint32_t(f[at]) | std::uint32_t(f[at + 1]) << 8 | std::uint32_t(f[at + 2]) << 16 |
           std::uint32_t(f[at + 3]) << 24;
  };
  const auto length = std::int32_t(le32(12));
  if (length < 0) return false;
  const std::size_t n = std::min<std::size_t>(std::size_t(length), f.size() - 16);
  return corvane::CRC32::Update(0, f.data() + 16, std::uint32_t(n)) == le32(8);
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
  fuzzsupport::FuzzContext({corvane::MakeStores});
  if (size == 0) return 0;
  static const bool ready = [] {
    engine::SetLogEcho(false);
    engine::PlayerPrefs::Open("");  // memory only: the backup is read from the store in memory
    return true;
  }();
  (void)ready;
  const ScratchDir scratch;
  const fs::path& dir = scratch.path;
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
  // A file that cannot be read next to a good backup: the backup's values are what loaded.
  if ((mode & 3) == 1 && !FileUsable(file) &&
      (m.GetInt("APPSTART_TIMES", 0) != 3 || m.GetString("name", "") != "x"))
    __builtin_trap();
  // Whatever loaded must write again and read back the same (the flag is not read back).
  std::string body = m.SerializeBody();
  corvane::XPlayerPrefsSaveModel again;
  corvane::ReadSaveBody(body, again);
  std::string back = again.SerializeBody();
  if (m.IsLoaded()) back.replace(back.size() - 6, 5, "true");
  if (back != body) __builtin_trap();
  return 0;
}
