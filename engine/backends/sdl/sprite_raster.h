// sprite_raster.h: CPU resampling of sprites to their drawn pixel size, nine-slice aware.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/image.h"
#include "engine/render.h"

namespace engine::sdl {

// Three spans per axis (start, size): left/centre/right columns and top/middle/bottom rows.
struct NineSlice {
  float srcX[3][2], srcY[3][2];
  float dstX[3][2], dstY[3][2];
};

// Maps a sliced sprite onto dst (y down). Borders are drawn at border × borderScale pixels and
// shrink together, as far as needed, when dst is smaller than two borders.
NineSlice LayoutNineSlice(const ImageData& img, const PixelRect& dst, float borderScale);

// Resamples the region (sx, sy, sw, sh) of a straight-alpha RGBA image into the region
// (dx, dy, dw, dh) of dst. Filters in premultiplied space so transparent pixels do not bleed
// their colour; a 1:1 span is an exact copy.
void ResampleRegion(const std::uint8_t* src, int srcStride, int sx, int sy, int sw, int sh,
                    std::uint8_t* dst, int dstStride, int dx, int dy, int dw, int dh);

// The sprite as it appears drawn at w × h pixels: scaled, or nine-sliced when nine is set and
// the sprite has borders.
std::vector<std::uint8_t> RasterizeSprite(const ImageData& img, int w, int h, bool nine,
                                          float borderScale);

}  // namespace engine::sdl
