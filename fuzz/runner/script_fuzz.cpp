// script_fuzz.cpp: ScriptRunner on arbitrary lines. Frames only advance the clock, and a frame
// budget per input stops long waits. Oracle: status 0, or 2 with an error naming a real line.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/log.h"
#include "engine/world.h"
#include "fuzz/fuzz_context.h"

namespace {

struct Rig {
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::Backend> backend = engine::CreateHeadlessBackend({}, world->mixer());
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::FuzzContext();
  engine::SetLogEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::FuzzContext();
  static Rig rig;
  std::vector<std::string> lines;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string l; std::getline(in, l);) {
    std::istringstream words(l);
    std::string first;
    words >> first;
    // These write files wherever the input says.
    if (first == "dump" || first == "screenshot") l = "# " + l;
    lines.push_back(l);
  }
  long frames = 0;
  engine::ScriptRunner runner(*rig.world, *rig.backend, [&] {
    ++frames;
    rig.world->unscaledTime += 0.5;
    return 0.5;
  });
  runner.SetStopCheck([&] { return frames > 100000; });
  const int status = runner.RunLines(lines, "fuzz");
  if (status == 0) return 0;
  const std::string& e = runner.error();
  if (status != 2 || e.rfind("fuzz:", 0) != 0) __builtin_trap();
  const long line = std::strtol(e.c_str() + 5, nullptr, 10);
  if (line < 1 || line > long(lines.size())) __builtin_trap();
  return 0;
}
