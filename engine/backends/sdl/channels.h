// channels.h: a colour channel in 0..1 as the byte SDL takes, and a design position as a pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::sdl {

inline std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

inline int Round(float v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace engine::sdl
