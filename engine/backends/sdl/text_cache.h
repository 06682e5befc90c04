// text_cache.h: text blocks laid out and drawn once, kept as copies until they go unused.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/backends/sdl/font_set.h"
#include "engine/backends/sdl/texture_cache.h"
#include "engine/render.h"

struct SDL_Rect;

namespace engine::sdl {

struct DrawerLimits;
struct DrawerStats;

class TextCache {
 public:
  TextCache(FontFiles fonts, FontFace face, const TexMaker& make, const DrawerLimits& limits,
            DrawerStats& stats);
  ~TextCache() { texts_.Clear(); }
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool available() const { return fonts_.available(); }
  void SetFace(FontFace face);
  // The command's copy (made when new) and where it goes, in whole pixels; null: nothing to
  // draw. Alpha is not part of it: fades reuse one copy.
  Tex* Get(const DrawCmd& cmd, std::uint64_t frame, SDL_Rect* dst);
  // Size in pixels of a text command as Get lays it out; false without fonts.
  bool Measure(const DrawCmd& cmd, float* w, float* h);
  void EndFrame(std::uint64_t frame);
  void Release() { texts_.Clear(); }

 private:
  void Refresh();
  FontSet fonts_;
  const TexMaker& make_;
  const DrawerLimits& limits_;
  DrawerStats& stats_;
  Lru<std::string, std::hash<std::string>> texts_;
  std::string keyScratch_;
  std::unordered_map<std::string, std::pair<int, int>> measured_;  // text key → size
};

}  // namespace engine::sdl
