// text_cache.cpp: keys of everything that changes a text's pixels, and its copies.
#include "engine/backends/sdl/text_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/channels.h"
#include "engine/backends/sdl/sdl_drawer.h"
#include "engine/backends/sdl/text_raster.h"

namespace engine::sdl {

// Turns text draw commands into cached textures and cached sizes. Get and Measure both call
// Refresh first, pack the inputs that matter into a byte key, and run RasterizeText only on a
// miss. Textures live in the LRU texts_, which EndFrame trims; sizes live in measured_. The maker,
// limits and stats are held by reference, so they must outlive the cache.
TextCache::TextCache(FontFiles fonts, FontFace face, const TexMaker& make,
                     const DrawerLimits& limits, DrawerStats& stats)
    : fonts_(std::move(fonts), face), make_(make), limits_(limits), stats_(stats) {}

// Sizes in measured_ survive a face change because their keys carry the face byte.
void TextCache::SetFace(FontFace face) {
  if (face == fonts_.face()) return;
  fonts_.SetFace(face);
  texts_.Clear();
}

void TextCache::EndFrame(std::uint64_t frame) {
  // Trim stops at an entry stamped with this frame, so the number must be the one given to Get.
  texts_.Trim(limits_.textBytes, limits_.textEntries, frame, limits_.idleFrames);
  stats_.textTextures = texts_.order.size();
  stats_.fontOpens = fonts_.opens();
}

// New font files: what the old ones drew or measured goes.
void TextCache::Refresh() {
  // Clearing destroys the entries, so a Tex* from an earlier Get must not be kept across a later
  // Get or Measure.
  if (!fonts_.Refresh()) return;
  texts_.Clear();
  measured_.clear();
}

bool TextCache::Measure(const DrawCmd& cmd, float* w, float* h) {
  Refresh();
  if (!fonts_.available()) return false;
  const int px = std::clamp(Round(cmd.fontSize), 0, 512);
  const int a = static_cast<int>(cmd.align);
  const int wrap = std::max(0, Round(cmd.dst.w));
  // Fixed-size fields go first and the text last, so two different requests cannot run together
  // into the same bytes.
  std::string key;
  auto put = [&key](const void* p, std::size_t n) { key.append(static_cast<const char*>(p), n); };
  const std::uint8_t flags[4] = {std::uint8_t(a), std::uint8_t(fonts_.face()),
                                 std::uint8_t(cmd.bold), std::uint8_t(cmd.richText)};
  put(&px, sizeof px);
  put(&wrap, sizeof wrap);
  put(flags, sizeof flags);
  put(&cmd.lineSpacing, sizeof cmd.lineSpacing);
  key += cmd.text;
  auto it = measured_.find(key);
  if (it == measured_.end()) {
    // A plain cap instead of an LRU: the first miss with more than 1024 sizes held starts over.
    if (measured_.size() > 1024) measured_.clear();
    TextRequest req;
    req.text = cmd.text;
    req.px = px;
    req.bold = cmd.bold;
    req.richText = cmd.richText;
    req.lineSpacing = cmd.lineSpacing;
    req.width = float(wrap);
    // Alignment packs row and column: 5 gives hAlign 2 (right) and vAlign 1 (middle).
    req.hAlign = a % 3;
    req.vAlign = a / 3;
    req.measureOnly = true;
    // Size 0 skips the rasterizer but is still stored, as 0 × 0, and reported as success.
    const TextRaster r = px > 0 ? RasterizeText(fonts_, req) : TextRaster{};
    it = measured_.emplace(std::move(key), std::pair{r.w, r.h}).first;
  }
  *w = float(it->second.first);
  *h = float(it->second.second);
  return true;
}

Tex* TextCache::Get(const DrawCmd& cmd, std::uint64_t frame, SDL_Rect* dst) {
  Refresh();
  if (cmd.text.empty() || !fonts_.available()) return nullptr;
  const int px = std::clamp(Round(cmd.fontSize), 0, 512);
  if (px <= 0) return nullptr;
  const int a = static_cast<int>(cmd.align);
  const int hAlign = a % 3, vAlign = a / 3;
  const int wrap = std::max(0, Round(cmd.dst.w));
  const std::uint8_t rgb[3] = {ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b)};

  // Alpha is left out of the key: fades reuse one texture through alpha modulation.
  std::string& key = keyScratch_;
  // Reusing the member's buffer spares most lookups an allocation.
  key.clear();
  auto put = [&key](const void* p, std::size_t n) { key.append(static_cast<const char*>(p), n); };
  const std::uint8_t flags[5] = {std::uint8_t(hAlign), std::uint8_t(vAlign),
                                 std::uint8_t(fonts_.face()), std::uint8_t(cmd.bold),
                                 std::uint8_t(cmd.richText)};
  put(&px, sizeof px);
  put(&wrap, sizeof wrap);
  put(rgb, sizeof rgb);
  put(flags, sizeof flags);
  put(&cmd.lineSpacing, sizeof cmd.lineSpacing);
  key += cmd.text;

  // A hit also stamps the entry with this frame, which keeps Trim from evicting it.
  Tex* t = texts_.Find(key, frame);
  if (!t) {
    TextRequest req;
    req.text = cmd.text;
    req.px = px;
    req.base = cmd.color;
    req.bold = cmd.bold;
    req.richText = cmd.richText;
    req.lineSpacing = cmd.lineSpacing;
    req.width = float(wrap);
    req.hAlign = hAlign;
    req.vAlign = vAlign;
    const TextRaster r = RasterizeText(fonts_, req);
    Tex nt;
    if (r.w > 0 && !make_.Make(nt, r.argb.data(), r.w, r.h, r.w)) nt = Tex{};
    ++stats_.textRasters;
    t = texts_.Insert(key, std::move(nt), frame);  // an empty entry remembers "nothing to draw"
  }
  if (!*t) return nullptr;

  // With dst.x 10, dst.w 100 and a 40 pixel copy, x is 10, 40 or 70. A copy wider than the box
  // gets a negative offset and, when centred, sticks out equally on both sides.
  const float fx = hAlign == 0   ? cmd.dst.x
                   : hAlign == 1 ? cmd.dst.x + (cmd.dst.w - float(t->w)) * 0.5f
                                 : cmd.dst.x + cmd.dst.w - float(t->w);
  const float fy = vAlign == 0   ? cmd.dst.y
                   : vAlign == 1 ? cmd.dst.y + (cmd.dst.h - float(t->h)) * 0.5f
                                 : cmd.dst.y + cmd.dst.h - float(t->h);
  // Whole pixels keep glyphs crisp.
  *dst = SDL_Rect{Round(fx), Round(fy), t->w, t->h};
  return t;
}

}  // namespace engine::sdl
