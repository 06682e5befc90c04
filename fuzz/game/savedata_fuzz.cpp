// savedata_fuzz.cpp: the stored game record ("SAVEDATA") reader on arbitrary text. Oracle:
// whatever it keeps writes out and reads back whole and equal.
#include <cstdint>
#include <string>

#include "engine/json.h"
#include "engine/log.h"
#include "fuzz/fuzz_context.h"
#include "game/game_manager.h"
#include "game/stores.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::FuzzContext({game::MakeStores});
  engine::SetLogEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::FuzzContext({game::MakeStores});
  const std::string text(reinterpret_cast<const char*>(data), size);
  int dropped = 0, repeated = 0;
  std::string err;
  auto rec = game::GameManager::SalvageRecord(text, &dropped, &repeated, &err);
  if (!rec) {
    if (err.empty()) __builtin_trap();
    return 0;
  }
  if (dropped < 0 || repeated < 0) __builtin_trap();
  const std::string again = engine::JsonUtility::ToJson(*rec);
  int d2 = 0, r2 = 0;
  auto back = game::GameManager::SalvageRecord(again, &d2, &r2, &err);
  if (!back || d2 != 0 || r2 != 0 || !(*back == *rec)) __builtin_trap();
  return 0;
}
