// soft_blit.h: copies, blends and fills on 32-bit 0xAARRGGBB pixels, for a screen that the CPU
// draws. SDL's software blitters spend 3-7 ns a pixel on a tinted or translucent copy (one
// pixel at a time, a division per channel); these loops do the same blend in a way the
// compiler vectorises, which matters for the large translucent panels and dims of a phone UI.
#pragma once

#include <cstdint>
#include <vector>

namespace engine::sdl::soft {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// A view of 0xAARRGGBB pixels; pitch counts pixels.
struct Pixels {
  std::uint32_t* px = nullptr;
  int pitch = 0, w = 0, h = 0;
};
struct ConstPixels {
  const std::uint32_t* px = nullptr;
  int pitch = 0, w = 0, h = 0;
  // Bytes R, G, B, A in memory (a decoded image on a little-endian machine): red and blue
  // trade places as they are read.
  bool rgba = false;
};

// Colour and alpha modulation of a copy (all 255: none).
struct Mod {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// The screen is opaque: every write leaves alpha at 255.
// blend false: the source replaces what is there (colour modulation still applies).
// Pixels outside `clip` and outside dst are left alone.

// src's `from` box drawn at (toX, toY), unscaled.
void Copy(Pixels dst, Box clip, ConstPixels src, Box from, int toX, int toY, Mod mod, bool blend);

// Space a scaled copy works in, kept by the caller so that frames allocate nothing.
struct Scratch {
  std::vector<std::uint32_t> row;
  std::vector<int> cols;
};

// src's `from` box scaled onto the destination rectangle [x0, x1) × [y0, y1) given in
// fractional pixels (edges round to the nearest pixel); each covered pixel takes the source
// pixel under its centre.
void CopyScaled(Pixels dst, Box clip, ConstPixels src, Box from, float x0, float y0, float x1,
                float y1, Mod mod, bool blend, Scratch& scratch);

// A rectangle of one colour; alpha 255 or blend false replaces, otherwise blends.
void Fill(Pixels dst, Box clip, Box r, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
          std::uint8_t alpha, bool blend);

}  // namespace engine::sdl::soft
