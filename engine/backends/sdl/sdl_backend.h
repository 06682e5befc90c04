// sdl_backend.h: the window backend (SDL2 window, renderer, input, audio device).
#pragma once

#include <memory>
#include <string>

#include "engine/backend.h"

namespace engine {

struct BackendOptions {
  int width = 640;  // screen (window client area) in pixels
  int height = 1136;
  double fixedDt = 1.0 / 60.0;  // headless step
  FontFace face = FontFace::SimplifiedChinese;
  std::string title = "deskpick";
  bool audio = true;              // open an audio device (window backend)
  bool softwareRenderer = false;  // window backend: SDL's software renderer instead of the GPU
};

// Returns nullptr and sets *error when no window can be opened (no display).
std::unique_ptr<Backend> CreateSdlWindowBackend(const BackendOptions& opt, Mixer& mixer,
                                                std::string* error);

}  // namespace engine
