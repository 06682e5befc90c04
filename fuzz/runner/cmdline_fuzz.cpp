// cmdline_fuzz.cpp: ParseOptions on arbitrary argument lists (input split at NUL bytes).
// Oracle: an accepted line holds only values in range; a refused one says why.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/runner/options.h"
#include "fuzz/fuzz_context.h"

// Turns the input into a program name plus arguments, parses them once, and traps when the result
// breaks a rule. A refusal ends the run early, so the range checks below see accepted options
// only.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::FuzzContext();
  std::vector<std::string> args = {"deskpick"};
  std::string cur;
  // Bytes "a", NUL, "b" give deskpick, a, b. The 63rd NUL ends the loop and later bytes are
  // ignored.
  for (std::size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(char(data[i]));
    }
  }
  args.push_back(cur);
  std::vector<char*> argv;
  // Pointers are taken only once args is complete, since growing it could move the strings.
  for (auto& a : args) argv.push_back(a.data());
  std::string err;
  auto o = engine::ParseOptions(int(argv.size()), argv.data(), &err);
  if (!o) {
    if (err.empty()) __builtin_trap();
    return 0;
  }
  if (o->width < 16 || o->width > 8192 || o->height < 16 || o->height > 8192) __builtin_trap();
  // Negating the in-range test makes a NaN step trap too.
  if (!(o->fixedDt >= engine::kMinFixedDt && o->fixedDt <= 1.0 / 3)) __builtin_trap();
  if (o->platform != "editor" && o->platform != "android" && o->platform != "ios" &&
      o->platform != "desktop" && o->platform != "web")
    __builtin_trap();
  if (o->safeArea) {
    engine::Rect r;
    if (!engine::ParseSafeArea(*o->safeArea, &r)) __builtin_trap();
    if (!std::isfinite(r.x) || r.x < 0 || r.y < 0 || r.x + r.width > float(o->width) ||
        r.y + r.height > float(o->height))
      __builtin_trap();
  }
  return 0;
}
