// headless_backend.h: no window, no audio device; fixed time step and offscreen rendering.
#pragma once

#include <memory>

#include "engine/backend.h"

namespace engine {

std::unique_ptr<Backend> CreateHeadlessBackend(const BackendOptions& opt, Mixer& mixer);

}  // namespace engine
