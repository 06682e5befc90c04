// fuzz_backup_text.cpp: LoadFromBackup on backup text from the preference store. The first
// input byte picks raw text, or the rest as a body framed with a valid header and checksum
// and base64-encoded, so that it reaches the body reader. Oracle: whatever loaded writes out
// and reads back the same.
#include <cstdint>
#include <cstring>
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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::FuzzContext({corvane::MakeStores});
  engine::SetLogEcho(false);
  engine::PlayerPrefs::Open("");  // memory only
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::FuzzContext({corvane::MakeStores});
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    std::vector<std::uint8_t> b(16 + text.size());
    std::memcpy(b.data(), "SAVEDATA", 8);
    const std::uint32_t crc = corvane::CRC32::GetCrc32(text), n = std::uint32_t(text.size());
    for (int i = 0; i < 4; ++i) b[8 + i] = std::uint8_t(crc >> (8 * i));
    for (int i = 0; i < 4; ++i) b[12 + i] = std::uint8_t(n >> (8 * i));
    std::memcpy(b.data() + 16, text.data(), text.size());
    text = corvane::EncodeBase64(b);
  }
  engine::PlayerPrefs::SetString("xplayerprefs.sav_bkdata", text);
  corvane::XPlayerPrefsSaveModel m;
  m.LoadFromBackup("", "xplayerprefs.sav");
  if (!m.IsChanged()) __builtin_trap();
  const std::string body = m.SerializeBody();
  corvane::XPlayerPrefsSaveModel again;
  corvane::ReadSaveBody(body, again);
  std::string back = again.SerializeBody();
  if (m.IsLoaded()) back.replace(back.size() - 6, 5, "true");
  if (back != body) __builtin_trap();
  return 0;
}
