// fuzz_backup_text.cpp: LoadFromBackup on arbitrary backup text from the preference store.
#include <cstdint>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/persistence/xplayer_prefs_save_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    engine::SetLogEcho(false);
    engine::PlayerPrefs::Open("");  // memory only
    return true;
  }();
  (void)ready;
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::PlayerPrefs::SetString("xplayerprefs.sav_bkdata", text);
  corvane::XPlayerPrefsSaveModel m;
  m.LoadFromBackup("", "xplayerprefs.sav");
  if (!m.IsChanged()) __builtin_trap();
  return 0;
}
