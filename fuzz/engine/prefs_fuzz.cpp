// prefs_fuzz.cpp: PlayerPrefs::Open on an arbitrary prefs.json. Oracle: what it kept saves and
// opens again to the same entries.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "fuzz/fuzz_context.h"

namespace {

namespace fs = std::filesystem;

// A folder in /tmp for one input, gone when the input is done (libFuzzer ends without running
// exit handlers, so nothing may outlive an input).
struct ScratchDir {
  fs::path path;
  ScratchDir() {
    std::string t = (fs::temp_directory_path() / "fuzz-prefs-XXXXXX").string();
    if (!mkdtemp(t.data())) __builtin_trap();
    path = t;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::FuzzContext();
  engine::SetLogEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::FuzzContext();
  const ScratchDir scratch;
  const fs::path& dir = scratch.path;
  {
    std::ofstream out(dir / "prefs.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  if (!engine::PlayerPrefs::Open(dir.string())) return 0;
  const std::map<std::string, std::string> kept = engine::PlayerPrefs::All();
  engine::PlayerPrefs::SetString("fuzz-written", "1");  // forces a save of everything kept
  engine::PlayerPrefs::DeleteKey("fuzz-written");
  const bool saved = engine::PlayerPrefs::Save();
  engine::PlayerPrefs::Close();
  if (!saved) return 0;  // a refused disk is not the reader's fault
  if (!engine::PlayerPrefs::Open(dir.string())) __builtin_trap();
  if (engine::PlayerPrefs::All() != kept) __builtin_trap();
  engine::PlayerPrefs::Close();
  return 0;
}
