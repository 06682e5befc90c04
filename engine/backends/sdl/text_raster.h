// text_raster.h: lays out styled text in lines and draws it into one ARGB pixel block.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/backends/sdl/font_set.h"
#include "engine/math.h"

namespace engine::sdl {

struct TextRequest {
  std::string_view text;
  int px = 24;  // font size in pixels
  Color base;   // base colour; its alpha is applied when drawing, not here
  bool bold = false;
  bool richText = true;
  float lineSpacing = 1;
  float width = 0;           // wrap width in pixels; <= 0: no wrapping
  int hAlign = 0;            // 0 left, 1 centre, 2 right
  int vAlign = 0;            // 0 upper, 1 middle, 2 lower: which lines survive the height cap
  bool measureOnly = false;  // the size only, no pixels
};

// Straight-alpha ARGB8888, tightly around the lines; lines are aligned inside it.
struct TextRaster {
  int w = 0, h = 0;
  std::vector<std::uint32_t> argb;
};

// Empty raster (w == 0) for empty text or when no font is available.
TextRaster RasterizeText(FontSet& fonts, const TextRequest& req);

// Larger blocks keep the lines nearest their anchor; nothing on a phone screen is taller.
constexpr int kMaxTextPixels = 4096;

}  // namespace engine::sdl
