// fuzz_context.h: a fuzz target's own per-run context, made at its first call (static
// initialisation is over by then) and kept for the process, with the stores of the layers the
// target links.
#pragma once

#include <utility>
#include <vector>

#include "engine/context.h"

namespace fuzzsupport {

inline void FuzzContext(std::vector<engine::StoreMaker> layers = {}) {
  static engine::Context* const context = new engine::Context(std::move(layers));
  (void)context;
}

}  // namespace fuzzsupport
