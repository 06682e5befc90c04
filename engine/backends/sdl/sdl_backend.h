// sdl_backend.h: the window backend (SDL2 window, renderer, input, audio device).
#pragma once

#include <memory>
#include <string>

#include "engine/backend.h"

namespace engine {

// Returns nullptr and sets *error when no window can be opened (no display). This is the one
// place that decides whether there is a display.
std::unique_ptr<Backend> CreateSdlWindowBackend(const BackendOptions& opt, Mixer& mixer,
                                                std::string* error);

}  // namespace engine
