// json_fuzz.cpp: libFuzzer target: the framework JSON reader on arbitrary bytes, with the
// write-read round trip of whatever it accepts, and the analytics configuration reader.
// Run: fuzz_core fuzz/core/corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "framework/core/framework_utils.h"
#include "framework/stores.h"
#include "framework/tracking/q_tapdb_config.h"
#include "fuzz/fuzz_context.h"

namespace {

struct Leaf {
  std::string name;
  std::int32_t count = 0;
  bool on = false;
  std::optional<std::string> note;
  CORVANE_JSON(Leaf, name, count, on, note)
};

struct Tree {
  std::string title;
  std::vector<Leaf> leaves;
  std::map<std::string, std::int64_t> byName;
  std::map<std::int32_t, Leaf> byId;
  std::vector<std::vector<std::uint8_t>> grid;
  CORVANE_JSON(Tree, title, leaves, byName, byId, grid)
};

struct WithFloat {
  float f = 0;
  double d = 0;
  CORVANE_JSON(WithFloat, f, d)
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::FuzzContext({corvane::MakeStores});
  engine::SetLogEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::FuzzContext({corvane::MakeStores});
  using corvane::FrameworkUtils;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Malformed or mistyped text throws JsonError; anything else (a crash, UB, a hang, another
  // exception) is a finding.
  try {
    if (auto tree = FrameworkUtils::JsonDeserialize<Tree>(text)) {
      const std::string once = FrameworkUtils::JsonSerialize(*tree);
      auto again = FrameworkUtils::JsonDeserialize<Tree>(once);
      if (!again || FrameworkUtils::JsonSerialize(*again) != once) std::abort();
    }
  } catch (const corvane::JsonError&) {
  }
  try {
    FrameworkUtils::JsonDeserialize<WithFloat>(text);
  } catch (const corvane::JsonError&) {
  }
  if (!corvane::QTapdbConfig::Load(text)) std::abort();  // never throws, never empty
  return 0;
}
