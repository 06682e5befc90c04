// sdl_drawer.cpp: DrawList playback with caches of pre-sized sprite and text textures.
#include "engine/backends/sdl/sdl_drawer.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/backends/sdl/damage.h"
#include "engine/backends/sdl/sprite_raster.h"
#include "engine/backends/sdl/text_raster.h"
#include "engine/compat.h"

namespace engine::sdl {

namespace {

std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int Round(float v) {
  return static_cast<int>(std::lround(v));
}

void ToArgbInto(const std::uint8_t* rgba, std::size_t pixels, std::uint32_t* out, bool* opaque) {
  std::uint8_t minA = 255;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = rgba + i * 4;
    minA = std::min(minA, p[3]);
    out[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
             (std::uint32_t(p[1]) << 8) | p[2];
  }
  *opaque = minA == 255;
}

// The colour of each of its h drawn rows (one column resampled), ARGB.
std::vector<std::uint32_t> RowColours(const ImageData& img, int h, bool* opaque) {
  std::vector<std::uint8_t> column(std::size_t(h) * 4);
  ResampleRegion(img.rgba.data(), img.width * 4, 0, 0, 1, img.height, column.data(), 4, 0, 0, 1, h);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(h));
  std::uint8_t minA = 255;
  for (std::size_t y = 0; y < out.size(); ++y) {
    const std::uint8_t* p = &column[y * 4];
    minA = std::min(minA, p[3]);
    out[y] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
             (std::uint32_t(p[1]) << 8) | p[2];
  }
  *opaque = minA == 255;
  return out;
}

// The same in place: a fresh raster needs no second buffer of its size.
const std::uint32_t* ToArgbInPlace(std::vector<std::uint8_t>& rgba, bool* opaque) {
  std::uint8_t minA = 255;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    std::uint8_t* p = rgba.data() + i;
    minA = std::min(minA, p[3]);
    const std::uint32_t v = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
                            (std::uint32_t(p[1]) << 8) | p[2];
    std::memcpy(p, &v, sizeof v);
  }
  *opaque = minA == 255;
  return reinterpret_cast<const std::uint32_t*>(rgba.data());
}

bool ValidImage(const ImageData& img) {
  return img.width > 0 && img.height > 0 &&
         img.rgba.size() == static_cast<std::size_t>(img.width) * img.height * 4;
}

// The largest rectangle of the picture's shape centred in `r`.
PixelRect FitAspect(const ImageData& img, PixelRect r) {
  if (r.w <= 0 || r.h <= 0) return r;
  const float aspect = float(img.width) / float(img.height);
  if (r.w / r.h > aspect) {
    const float w = r.h * aspect;
    r.x += (r.w - w) * 0.5f;
    r.w = w;
  } else {
    const float h = r.w / aspect;
    r.y += (r.h - h) * 0.5f;
    r.h = h;
  }
  return r;
}

// Coordinates far beyond any screen are a bug upstream; skipping them keeps integer
// conversions and texture sizes meaningful.
bool Sane(const PixelRect& r) {
  constexpr float kLimit = 1e6f;
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) &&
         std::abs(r.x) < kLimit && std::abs(r.y) < kLimit && std::abs(r.w) < kLimit &&
         std::abs(r.h) < kLimit;
}

// A scaled copy reaching past the screen makes SDL's software renderer scale the whole
// rectangle into a temporary surface first (beyond 32767 pixels it crashes): keep only the
// source pixels that reach the view, so the scaled rectangle stays near the visible part.
bool CropToView(SDL_Rect& s, SDL_FRect& d, const SDL_FRect& view) {
  auto inside = [&] {
    return d.x >= view.x && d.y >= view.y && d.x + d.w <= view.x + view.w &&
           d.y + d.h <= view.y + view.h;
  };
  if (inside()) return true;
  auto axis = [](int& s0, int& sl, float& d0, float& dl, float v0, float v1) {
    const float scale = dl / float(sl);  // destination pixels per source pixel
    const float a = std::max(d0, v0), b = std::min(d0 + dl, v1);
    if (b <= a) return false;
    const int i0 = std::clamp(int(std::floor((a - d0) / scale)), 0, sl);
    const int i1 = std::clamp(int(std::ceil((b - d0) / scale)), i0, sl);
    if (i1 <= i0) return false;
    d0 += float(i0) * scale;
    dl = float(i1 - i0) * scale;
    s0 += i0;
    sl = i1 - i0;
    return true;
  };
  if (!axis(s.x, s.w, d.x, d.w, view.x, view.x + view.w)) return false;
  if (!axis(s.y, s.h, d.y, d.h, view.y, view.y + view.h)) return false;
  // A few source pixels magnified thousands of times: not worth a temporary of that size.
  const double area = double(d.w) * double(d.h);
  return area <= std::max(4.0 * 1024 * 1024, 16.0 * double(view.w) * double(view.h));
}

// A sprite whose drawn size changed in this many consecutive frames is animating: it is scaled
// by the renderer until its size holds still, instead of being resampled every frame.
// Two: only the first size of an animation is kept, none of the sizes it passes through.
constexpr int kAnimatingStreak = 2;
#if defined(DESKPICK_COMPOSITOR)
constexpr bool kCompositor = true;
#else
constexpr bool kCompositor = false;  // a browser draws through WebGL only
#endif
// A tint is baked only when it held this many frames (a blink or fade never does).
constexpr int kSteadyTintFrames = 3;

}  // namespace

// ---- LRU ------------------------------------------------------------------------------------

template <class Key, class Hash>
SdlDrawer::Tex* SdlDrawer::Lru<Key, Hash>::Find(const Key& k, std::uint64_t frame) {
  auto it = index.find(k);
  if (it == index.end()) return nullptr;
  order.splice(order.begin(), order, it->second);
  it->second->second.lastFrame = frame;
  return &it->second->second;
}

template <class Key, class Hash>
SdlDrawer::Tex* SdlDrawer::Lru<Key, Hash>::Insert(const Key& k, Tex t, std::uint64_t frame) {
  t.lastFrame = frame;
  bytes += std::size_t(t.w) * t.h * 4;
  order.emplace_front(k, std::move(t));
  index[k] = order.begin();
  return &order.front().second;
}

template <class Key, class Hash>
void SdlDrawer::Lru<Key, Hash>::Trim(std::size_t maxBytes, std::size_t maxEntries,
                                     std::uint64_t frame, int idle) {
  while (!order.empty()) {
    Tex& t = order.back().second;
    const bool over = bytes > maxBytes || order.size() > maxEntries;
    const bool stale = frame > t.lastFrame + std::uint64_t(idle);
    if (t.lastFrame == frame || (!over && !stale)) break;
    if (t.tex) SDL_DestroyTexture(t.tex);
    bytes -= std::size_t(t.w) * t.h * 4;
    index.erase(order.back().first);
    order.pop_back();
  }
}

template <class Key, class Hash>
void SdlDrawer::Lru<Key, Hash>::Clear() {
  for (auto& [k, t] : order) {
    if (t.tex) SDL_DestroyTexture(t.tex);
  }
  order.clear();
  index.clear();
  bytes = 0;
}

std::size_t SdlDrawer::SpriteKeyHash::operator()(const SpriteKey& k) const {
  std::uint64_t h = k.uid * 0x9e3779b97f4a7c15ull;
  h ^= (std::uint64_t(std::uint32_t(k.w)) << 32 | std::uint32_t(k.h)) + 0x632be59bd9b4e019ull +
       (h << 6) + (h >> 2);
  h ^= k.variant + (h << 6) + (h >> 2);
  h ^= k.tint + 0x9e3779b9u + (h << 6) + (h >> 2);
  return static_cast<std::size_t>(h);
}

// ---- drawer ---------------------------------------------------------------------------------

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, FontFiles fonts, FontFace face, DrawerLimits limits,
                     DrawerRoute route)
    : renderer_(renderer), fonts_(std::move(fonts), face), limits_(limits) {
  SDL_RendererInfo info;
  bool software = false;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    maxTexW_ = info.max_texture_width;
    maxTexH_ = info.max_texture_height;
    software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  compositor_ =
      kCompositor && (route == DrawerRoute::Compositor || (route == DrawerRoute::Auto && software));
  if (compositor_) maxTexW_ = maxTexH_ = 0;  // pictures have no size limit but memory
}

SdlDrawer::~SdlDrawer() {
  ReleaseTextures();
}

void SdlDrawer::ReleaseTextures() {
  FinishRasters(true);
  for (auto& [k, f] : frames_)
    if (f.tex.tex) SDL_DestroyTexture(f.tex.tex);
  frames_.clear();
  sized_.Clear();
  sources_.Clear();
  texts_.Clear();
  history_.clear();
}

void SdlDrawer::SetFontFace(FontFace face) {
  if (face == fonts_.face()) return;
  fonts_.SetFace(face);
  texts_.Clear();
}

bool SdlDrawer::MakeTex(Tex& t, const std::uint32_t* argb, int w, int h, int pitch) {
  if (w <= 0 || h <= 0) return false;
  t.w = w;
  t.h = h;
  if (compositor_) {
    t.pic = comp::Picture::FromArgb(argb, w, h, pitch);
    t.opaque = t.pic.opaque();
    return bool(t.pic);
  }
  if ((maxTexW_ > 0 && w > maxTexW_) || (maxTexH_ > 0 && h > maxTexH_)) return false;
  t.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t.tex) return false;
  SDL_UpdateTexture(t.tex, nullptr, argb, pitch * 4);
  SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
  std::uint32_t minA = 255;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) minA = std::min(minA, argb[std::ptrdiff_t(y) * pitch + x] >> 24);
  t.opaque = minA == 255;
  return true;
}

SdlDrawer::Tex* SdlDrawer::SourceTexture(const ImageData& img) {
  if (Tex* t = sources_.Find(img.uid, frame_)) return t;
  Tex t;
  t.w = img.width;
  t.h = img.height;
  t.opaque = FactsOf(img).opaque;
  if (compositor_) {
    // Premultiplied once: every later draw of the picture is a single pixman pass.
    t.pic = comp::Picture::FromRgba(img.rgba.data(), img.width, img.height);
    if (!t.pic) return nullptr;
    return sources_.Insert(img.uid, std::move(t), frame_);
  }
  if ((maxTexW_ > 0 && img.width > maxTexW_) || (maxTexH_ > 0 && img.height > maxTexH_))
    return nullptr;
  t.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                            img.width, img.height);
  if (!t.tex) return nullptr;
  SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
  // Converted and uploaded a band of rows at a time: a full-size copy would be megabytes of
  // fresh pages for each background.
  constexpr int kBand = 32;
  std::vector<std::uint32_t> band(std::size_t(img.width) * kBand);
  for (int y = 0; y < img.height; y += kBand) {
    const int n = std::min(kBand, img.height - y);
    bool opaque = true;
    ToArgbInto(img.rgba.data() + std::size_t(y) * std::size_t(img.width) * 4,
               std::size_t(img.width) * std::size_t(n), band.data(), &opaque);
    const SDL_Rect r{0, y, img.width, n};
    SDL_UpdateTexture(t.tex, &r, band.data(), img.width * 4);
  }
  return sources_.Insert(img.uid, std::move(t), frame_);
}

SdlDrawer::Tex* SdlDrawer::SizedTexture(const ImageData& img, int w, int h, bool nine,
                                        float borderScale, const Sprite* keep) {
  const SpriteKey key{img.uid, w, h, nine ? engine::BitCast<std::uint32_t>(borderScale) | 1u : 0u};
  if (Tex* t = sized_.Find(key, frame_)) return t;
  bool pending = false;
  if (Tex* t = TakeRaster(key, &pending)) return t;
  if (pending) return nullptr;
  if ((maxTexW_ > 0 && w > maxTexW_) || (maxTexH_ > 0 && h > maxTexH_)) return nullptr;
  // Far larger than the screen (a zoom): resampling it all would take long for little gain.
  if (static_cast<long long>(w) * h > maxSizedPixels_) return nullptr;
  // Drawn at the source size there is nothing to resample (nine-slice included).
  if (w == img.width && h == img.height && (!nine || borderScale == 1.0f)) {
    return SourceTexture(img);
  }

  SizeHistory& hist = history_[img.uid];
  const bool stable = hist.w == w && hist.h == h && hist.lastMissFrame + 1 == frame_;
  if (hist.lastMissFrame + 1 == frame_) {
    ++hist.streak;
  } else if (hist.lastMissFrame != frame_) {
    hist.streak = 1;
  }
  hist.lastMissFrame = frame_;
  hist.w = w;
  hist.h = h;
  if (hist.streak >= kAnimatingStreak && !stable) return nullptr;

  Tex t;
  if (!nine && FactsOf(img).uniformRows) {
    // Every row one colour: the copy is one resampled column spread along its rows.
    bool opaque = false;
    const std::vector<std::uint32_t> rows = RowColours(img, h, &opaque);
    std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
      std::fill_n(px.begin() + std::ptrdiff_t(y) * w, w, rows[std::size_t(y)]);
    if (!MakeTex(t, px.data(), w, h, w)) return nullptr;
  } else if (keep && !img.name.empty() && jobs_->concurrent() && (compositor_ || !repeatable_)) {
    // Named sprites never change their pixels, so a worker may read them meanwhile; the frame
    // that asks scales the source. A repeatable frame on the renderer's route (a test's) makes
    // the copy here and now.
    StartRaster(key, *keep, w, h, nine, borderScale);
    return nullptr;
  } else {
    std::vector<std::uint8_t> rgba = RasterizeSprite(img, w, h, nine, borderScale);
    bool opaque = false;
    if (!MakeTex(t, ToArgbInPlace(rgba, &opaque), w, h, w)) return nullptr;
  }
  ++stats_.spriteRasters;
  return sized_.Insert(key, std::move(t), frame_);
}

void SdlDrawer::StartRaster(const SpriteKey& key, const Sprite& sprite, int w, int h, bool nine,
                            float borderScale) {
  PendingRaster p;
  p.w = w;
  p.h = h;
  p.frame = frame_;
  p.result = std::make_shared<RasterResult>();
  // The worker writes only its own buffer; the frame that takes the copy makes the picture or
  // texture from it.
  p.job = jobs_->Submit(
      [sprite, w, h, nine, borderScale, premultiply = compositor_, result = p.result] {
        std::vector<std::uint8_t> rgba = RasterizeSprite(*sprite, w, h, nine, borderScale);
        std::vector<std::uint32_t> out(std::size_t(w) * std::size_t(h));
        std::uint32_t minA = 255;
        for (std::size_t i = 0; i < out.size(); ++i) {
          const std::uint8_t* q = &rgba[i * 4];
          const std::uint32_t a = q[3];
          minA = std::min(minA, a);
          auto c = [&](std::uint32_t v) { return premultiply ? (v * a + 127) / 255 : v; };
          out[i] = a << 24 | c(q[0]) << 16 | c(q[1]) << 8 | c(q[2]);
        }
        result->opaque = minA == 255;
        result->argb = std::move(out);
      });
  rasters_.emplace(key, std::move(p));
}

SdlDrawer::Tex* SdlDrawer::InstallRaster(const SpriteKey& key, PendingRaster& p) {
  jobs_->Wait(*p.job);
  Tex t;
  t.w = p.w;
  t.h = p.h;
  RasterResult& r = *p.result;
  if (r.argb.size() != std::size_t(p.w) * std::size_t(p.h)) return nullptr;
  if (compositor_) {
    t.pic = comp::Picture::FromPremultiplied(std::move(r.argb), p.w, p.h, r.opaque);
    t.opaque = r.opaque;
    if (!t.pic) return nullptr;
  } else {
    if (!MakeTex(t, r.argb.data(), p.w, p.h, p.w)) return nullptr;
    r.argb = {};
  }
  ++stats_.spriteRasters;
  return sized_.Insert(key, std::move(t), frame_);
}

SdlDrawer::Tex* SdlDrawer::TakeRaster(const SpriteKey& key, bool* pending) {
  *pending = false;
  auto it = rasters_.find(key);
  if (it == rasters_.end()) return nullptr;
  PendingRaster& p = it->second;
  // Never in the frame that asked, so that frame looks the same however fast the worker is.
  if (frame_ == p.frame || (!repeatable_ && !JobPool::Done(*p.job))) {
    *pending = true;
    return nullptr;
  }
  Tex* t = InstallRaster(key, p);
  rasters_.erase(it);
  return t;
}

void SdlDrawer::FinishRasters(bool all) {
  for (auto it = rasters_.begin(); it != rasters_.end();) {
    PendingRaster& p = it->second;
    // Finished ones not drawn since (their size moved on) join the cache; a repeatable drawer
    // takes only those a frame old, as it would have waited for them there.
    if (!all && !(JobPool::Done(*p.job) && (!repeatable_ || frame_ > p.frame))) {
      ++it;
      continue;
    }
    if (all) {
      jobs_->Wait(*p.job);
    } else {  // not asked for again yet: cached like any copy, and aged out if never drawn
      InstallRaster(it->first, p);
    }
    it = rasters_.erase(it);
  }
}

const std::vector<std::uint32_t>& SdlDrawer::RowsOf(const ImageData& img, int h) {
  RowCache& c = rows_[img.uid];
  if (c.h != h || c.argb.empty()) {
    bool opaque = false;
    c.argb = RowColours(img, h, &opaque);
    c.h = h;
  }
  c.lastFrame = frame_;
  return c.argb;
}

SdlDrawer::Tex* SdlDrawer::TintedTexture(const ImageData& img, int w, int h, bool nine,
                                         float borderScale, std::uint32_t tint, bool* pending) {
  *pending = false;
  const SpriteKey key{img.uid, w, h, nine ? engine::BitCast<std::uint32_t>(borderScale) | 1u : 0u,
                      tint};
  if (Tex* t = sized_.Find(key, frame_)) return t;
  // Bake only a tint that held from the last frame: a fade changes it every frame, and
  // rasterising each step would cost more than the renderer's modulated blend.
  // A copy of a large sprite costs more memory than its modulated blend costs time.
  if (static_cast<long long>(w) * h * 4 > screenPixels_) return nullptr;
  auto [seen, first] = tintSeen_.try_emplace(key, TintRun{frame_, 0});
  // Drawn again in the same frame (another region): still one frame of the run.
  if (!first && seen->second.last != frame_)
    seen->second.run = seen->second.last + 1 == frame_ ? seen->second.run + 1 : 0;
  seen->second.last = frame_;
  if (seen->second.run + 1 < kSteadyTintFrames) {
    *pending = true;
    return nullptr;
  }
  if ((maxTexW_ > 0 && w > maxTexW_) || (maxTexH_ > 0 && h > maxTexH_)) return nullptr;
  std::vector<std::uint8_t> rgba = (w == img.width && h == img.height && !nine)
                                       ? img.rgba
                                       : RasterizeSprite(img, w, h, nine, borderScale);
  const unsigned tr = tint >> 24, tg = (tint >> 16) & 255, tb = (tint >> 8) & 255, ta = tint & 255;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    rgba[i] = std::uint8_t((rgba[i] * tr + 127) / 255);
    rgba[i + 1] = std::uint8_t((rgba[i + 1] * tg + 127) / 255);
    rgba[i + 2] = std::uint8_t((rgba[i + 2] * tb + 127) / 255);
    rgba[i + 3] = std::uint8_t((rgba[i + 3] * ta + 127) / 255);
  }
  Tex t;
  bool opaque = false;
  if (!MakeTex(t, ToArgbInPlace(rgba, &opaque), w, h, w)) return nullptr;
  ++stats_.spriteRasters;
  if (tintSeen_.size() > 4096) {  // forget tints not drawn lately (fades leave many behind)
    for (auto it = tintSeen_.begin(); it != tintSeen_.end();)
      it = it->second.last + 2 < frame_ ? tintSeen_.erase(it) : std::next(it);
  }
  return sized_.Insert(key, std::move(t), frame_);
}

bool SdlDrawer::ApplyClip(const DrawCmd& cmd) {
  culled_ = false;
  if (!cmd.clip) {
    clipOn_ = false;
  } else {
    const int x0 = Round(cmd.clipRect.x), y0 = Round(cmd.clipRect.y);
    const int x1 = Round(cmd.clipRect.x + cmd.clipRect.w),
              y1 = Round(cmd.clipRect.y + cmd.clipRect.h);
    if (x1 <= x0 || y1 <= y0) return false;  // nothing visible
    clip_[0] = x0;
    clip_[1] = y0;
    clip_[2] = x1 - x0;
    clip_[3] = y1 - y0;
    clipOn_ = true;
  }
  // What the renderer clips to: the command's clip within the region being redrawn.
  int want[4] = {clip_[0], clip_[1], clip_[2], clip_[3]};
  bool on = clipOn_;
  if (region_[2] > 0) {
    if (on) {
      const int x0 = std::max(want[0], region_[0]), y0 = std::max(want[1], region_[1]);
      const int x1 = std::min(want[0] + want[2], region_[0] + region_[2]);
      const int y1 = std::min(want[1] + want[3], region_[1] + region_[3]);
      if (x1 <= x0 || y1 <= y0) {
        culled_ = true;  // kept for the caches' sake, drawn nowhere
        return true;
      }
      want[0] = x0;
      want[1] = y0;
      want[2] = x1 - x0;
      want[3] = y1 - y0;
    } else {
      std::memcpy(want, region_, sizeof want);
      on = true;
    }
  }
  if (on != rendererClipOn_ || (on && std::memcmp(want, rendererClip_, sizeof want) != 0)) {
    if (on) {
      const SDL_Rect r{want[0], want[1], want[2], want[3]};
      SDL_RenderSetClipRect(renderer_, &r);
      std::memcpy(rendererClip_, want, sizeof want);
    } else {
      SDL_RenderSetClipRect(renderer_, nullptr);
    }
    rendererClipOn_ = on;
  }
  return true;
}

comp::Box SdlDrawer::CanvasClip() const {
  if (rendererClipOn_)
    return {rendererClip_[0], rendererClip_[1], rendererClip_[2], rendererClip_[3]};
  return {0, 0, screen_.width(), screen_.height()};
}

void SdlDrawer::Blit(const Tex& t, const SDL_Rect* src, const SDL_Rect* dst, comp::Mod mod,
                     bool blend) {
  if (culled_) return;
  const SDL_Rect from = src ? *src : SDL_Rect{0, 0, t.w, t.h};
  if (from.w != dst->w || from.h != dst->h) {
    const SDL_FRect scaled{float(dst->x), float(dst->y), float(dst->w), float(dst->h)};
    BlitScaled(t, &from, &scaled, mod);
    return;
  }
  if (t.pic) {
    canvas_.Copy(t.pic, CanvasClip(), {from.x, from.y, from.w, from.h}, dst->x, dst->y, mod, blend);
    return;
  }
  SDL_SetTextureColorMod(t.tex, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(t.tex, mod.a);
  // Opaque pixels at full alpha need no blending: a plain copy is several times cheaper.
  SDL_SetTextureBlendMode(t.tex, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, t.tex, &from, dst);
}

void SdlDrawer::NoteScaledCut(const SDL_FRect* dst) {
  // The compositor samples a scaled copy the same however it is clipped.
  if (region_[2] > 0 && !compositor_) {
    // Cutting a scaled copy at a region's edge moves the renderer's samples: the frame must be
    // drawn whole.
    float x0 = std::max(dst->x, float(view_[0])), y0 = std::max(dst->y, float(view_[1]));
    float x1 = std::min(dst->x + dst->w, float(view_[2]));
    float y1 = std::min(dst->y + dst->h, float(view_[3]));
    if (clipOn_) {
      x0 = std::max(x0, float(clip_[0]));
      y0 = std::max(y0, float(clip_[1]));
      x1 = std::min(x1, float(clip_[0] + clip_[2]));
      y1 = std::min(y1, float(clip_[1] + clip_[3]));
    }
    const float rx0 = float(region_[0]), ry0 = float(region_[1]);
    const float rx1 = rx0 + float(region_[2]), ry1 = ry0 + float(region_[3]);
    const bool touches = x0 < rx1 && x1 > rx0 && y0 < ry1 && y1 > ry0;
    const bool inside = std::floor(x0) >= rx0 && std::floor(y0) >= ry0 && std::ceil(x1) <= rx1 &&
                        std::ceil(y1) <= ry1;
    if (x1 > x0 && y1 > y0 && touches && !inside) regionCut_ = true;
  }
}

void SdlDrawer::BlitScaled(const Tex& t, const SDL_Rect* src, const SDL_FRect* dst, comp::Mod mod) {
  if (culled_) return;
  NoteScaledCut(dst);
  const SDL_Rect from = src ? *src : SDL_Rect{0, 0, t.w, t.h};
  if (t.pic) {
    canvas_.CopyScaled(t.pic, CanvasClip(), {from.x, from.y, from.w, from.h}, dst->x, dst->y,
                       dst->x + dst->w, dst->y + dst->h, mod);
    return;
  }
  SDL_SetTextureColorMod(t.tex, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(t.tex, mod.a);
  SDL_SetTextureBlendMode(t.tex,
                          t.opaque && mod.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopyF(renderer_, t.tex, &from, dst);
}

void SdlDrawer::Fill(const SDL_Rect& r, comp::Mod c, bool blend) {
  if (culled_) return;
  if (compositor_) {
    canvas_.Fill(CanvasClip(), {r.x, r.y, r.w, r.h}, c.r, c.g, c.b, c.a, blend);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_,
                             blend && c.a != 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, blend ? c.a : 255);
  SDL_RenderFillRect(renderer_, &r);
}

void SdlDrawer::Clear(const SDL_Rect* region, comp::Mod c) {
  if (compositor_) {
    const comp::Box all{0, 0, screen_.width(), screen_.height()};
    canvas_.Fill(all, region ? comp::Box{region->x, region->y, region->w, region->h} : all, c.r,
                 c.g, c.b, 255, false);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  if (region)
    SDL_RenderFillRect(renderer_, region);
  else
    SDL_RenderClear(renderer_);
}

void SdlDrawer::Draw(const DrawList& list, int width, int height) {
  BeginFrame(list, width, height);
  DrawPass(list, width, height, nullptr);
  EndFrame();
}

bool SdlDrawer::DrawRegions(const DrawList& list, int width, int height, const SDL_Rect* rects,
                            int n) {
  BeginFrame(list, width, height);
  if (compositor_) {
    // One pass, clipped to all the regions at once.
    std::vector<comp::Box> boxes;
    for (int i = 0; i < n; ++i) boxes.push_back({rects[i].x, rects[i].y, rects[i].w, rects[i].h});
    canvas_.SetRegion(boxes.data(), n);
    DrawPass(list, width, height, nullptr);
    canvas_.SetRegion(nullptr, 0);
    EndFrame();
    return true;
  }
  regionCut_ = false;
  for (int i = 0; i < n; ++i) DrawPass(list, width, height, &rects[i]);
  const bool cut = regionCut_;
  if (cut) DrawPass(list, width, height, nullptr);  // same frame: the caches see it once
  regionCut_ = false;
  EndFrame();
  return !cut;
}

void SdlDrawer::BeginFrame(const DrawList& list, int width, int height) {
  ++frame_;
  ++stats_.frames;
  if (!jobs_) jobs_ = JobPool::Shared();
  maxSizedPixels_ = std::max(1LL << 20, 4LL * width * height);
  screenPixels_ = static_cast<long long>(width) * height;
  view_[0] = 0;
  view_[1] = 0;
  view_[2] = width;
  view_[3] = height;
  unsettled_.assign(list.cmds.size(), 0);
  if (!compositor_) return;
  SDL_Surface* t = softTarget_;
  if (t && !SDL_MUSTLOCK(t) && t->pixels &&
      (t->format->format == SDL_PIXELFORMAT_ARGB8888 ||
       t->format->format == SDL_PIXELFORMAT_RGB888) &&
      t->w >= width && t->h >= height) {
    screen_ =
        comp::Picture::Screen(static_cast<std::uint32_t*>(t->pixels), width, height, t->pitch / 4);
  } else {
    // A screen of its own, kept from frame to frame as a window's surface is.
    if (screen_.pixels() != ownScreen_.data() || screen_.width() != width ||
        screen_.height() != height) {
      ownScreen_.assign(std::size_t(width) * std::size_t(height), 0xff000000u);
      screen_ = comp::Picture::Screen(ownScreen_.data(), width, height, width);
    }
  }
}

void SdlDrawer::DrawPass(const DrawList& list, int width, int height, const SDL_Rect* region) {
  if (region) {
    region_[0] = region->x;
    region_[1] = region->y;
    region_[2] = region->w;
    region_[3] = region->h;
    SDL_RenderSetClipRect(renderer_, region);
    std::memcpy(rendererClip_, region_, sizeof region_);
    rendererClipOn_ = true;
  } else {
    region_[2] = region_[3] = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    rendererClipOn_ = false;
  }
  clipOn_ = false;
  culled_ = false;

  // The screen is opaque: clear and camera background ignore alpha.
  SDL_Rect vp{0, 0, width, height};
  if (list.viewport.w > 0 && list.viewport.h > 0) {
    const int x0 = Round(list.viewport.x), y0 = Round(list.viewport.y);
    vp = {x0, y0, Round(list.viewport.x + list.viewport.w) - x0,
          Round(list.viewport.y + list.viewport.h) - y0};
  }
  const bool bars =
      letterboxed_ || vp.x > 0 || vp.y > 0 || vp.x + vp.w < width || vp.y + vp.h < height;
  const comp::Mod background{ToByte(list.background.r), ToByte(list.background.g),
                             ToByte(list.background.b), 255};
  // A clear ignores the clip rectangle: a region is filled instead.
  if (bars) {
    Clear(region, {ToByte(list.clear.r), ToByte(list.clear.g), ToByte(list.clear.b), 255});
    Fill(vp, background, false);
  } else {
    Clear(region, background);  // the viewport hides the whole clear: one pass instead of two
  }

  for (std::size_t i = 0; i < list.cmds.size(); ++i) {
    const DrawCmd& cmd = list.cmds[i];
    cmdIndex_ = i;
    if (!(cmd.color.a > 0) || !Sane(cmd.dst) || (cmd.clip && !Sane(cmd.clipRect))) continue;
    if (!ApplyClip(cmd)) continue;
    switch (cmd.kind) {
      case DrawCmd::Kind::Sprite:
        if (cmd.sprite) EnsurePixels(*cmd.sprite);
        if (cmd.sprite && ValidImage(*cmd.sprite)) {
          DrawSprite(cmd, width, height);
        } else {
          DrawRect(cmd.dst, cmd.color, cmd.fillMethod, cmd.fillAmount);
        }
        break;
      case DrawCmd::Kind::Rect:
        DrawRect(cmd.dst, cmd.color, FillMethod::None, 1);
        break;
      case DrawCmd::Kind::Text:
        DrawText(cmd, width, height);
        break;
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  rendererClipOn_ = false;
  clipOn_ = false;
  culled_ = false;
  region_[2] = region_[3] = 0;
}

void SdlDrawer::EndFrame() {
  FinishRasters(false);
  sized_.Trim(limits_.spriteBytes, SIZE_MAX, frame_, limits_.idleFrames);
  sources_.Trim(limits_.sourceBytes, SIZE_MAX, frame_, limits_.sourceIdleFrames);
  texts_.Trim(limits_.textBytes, limits_.textEntries, frame_, limits_.idleFrames);
  if (frame_ % 256 == 0) {
    std::erase_if(rows_, [this](const auto& kv) {
      return kv.second.lastFrame + std::uint64_t(limits_.idleFrames) < frame_;
    });
    std::erase_if(history_, [this](const auto& kv) {
      return kv.second.lastMissFrame + std::uint64_t(limits_.idleFrames) < frame_;
    });
  }
  std::erase_if(frames_, [this](auto& kv) {
    if (kv.second.lastFrame + std::uint64_t(limits_.idleFrames) >= frame_) return false;
    if (kv.second.tex.tex) SDL_DestroyTexture(kv.second.tex.tex);
    return true;
  });
  stats_.spriteTextures = sized_.order.size();
  stats_.textTextures = texts_.order.size();
  stats_.fontOpens = fonts_.opens();
}

void SdlDrawer::DrawRect(const PixelRect& r, const Color& c, FillMethod fill, float amount) {
  int x0 = Round(r.x), y0 = Round(r.y), x1 = Round(r.x + r.w), y1 = Round(r.y + r.h);
  if (fill != FillMethod::None) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (fill == FillMethod::Horizontal) x1 = x0 + Round(float(x1 - x0) * amount);
    if (fill == FillMethod::Vertical) y0 = y1 - Round(float(y1 - y0) * amount);
  }
  if (x1 <= x0 || y1 <= y0) return;
  const std::uint8_t a = ToByte(c.a);
  if (a == 0) return;
  Fill(SDL_Rect{x0, y0, x1 - x0, y1 - y0}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), a}, true);
}

void SdlDrawer::DrawSprite(const DrawCmd& cmd, int width, int height) {
  const ImageData& img = *cmd.sprite;
  const bool filled = cmd.fillMethod != FillMethod::None;
  const bool nine = img.sliced() && !filled;
  const PixelRect d = cmd.preserveAspect && !nine ? FitAspect(img, cmd.dst) : cmd.dst;
  const int x0 = Round(d.x), y0 = Round(d.y), x1 = Round(d.x + d.w), y1 = Round(d.y + d.h);
  const int pw = x1 - x0, ph = y1 - y0;
  if (pw <= 0 || ph <= 0 || x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height) return;
  const float amount = filled ? std::clamp(cmd.fillAmount, 0.0f, 1.0f) : 1.0f;
  if (amount <= 0) return;

  const std::uint8_t a = ToByte(cmd.color.a);
  const comp::Mod mod{ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b), a};
  const float borderScale = cmd.borderScale > 0 ? cmd.borderScale : 1.0f;
  // A colour-modulated blend costs several times a plain one (two passes on the compositor),
  // so a tint that stays put is baked into its cached copy.
  const std::uint32_t tint =
      std::uint32_t(mod.r) << 24 | std::uint32_t(mod.g) << 16 | std::uint32_t(mod.b) << 8 | a;
  if (nine && DrawFrame(cmd, x0, y0, pw, ph, borderScale, tint)) return;
  if (compositor_ && DrawFromPixels(cmd, x0, y0, pw, ph, nine, borderScale)) return;
  bool pending = false;
  // The compositor tints in two passes of pixman, about what one baked copy saves: it bakes
  // nothing (and a size still animating keeps its sampling).
  const bool bake = !compositor_ && tint != 0xffffffffu;
  Tex* baked = bake ? TintedTexture(img, pw, ph, nine, borderScale, tint, &pending) : nullptr;
  if (pending && cmdIndex_ < unsettled_.size()) unsettled_[cmdIndex_] = 1;
  if (Tex* t = baked ? baked : SizedTexture(img, pw, ph, nine, borderScale, &cmd.sprite); t && *t) {
    const comp::Mod m = baked ? comp::Mod{} : mod;
    const bool blend = !(t->opaque && m.a == 255);
    SDL_Rect src{0, 0, pw, ph}, dst{x0, y0, pw, ph};
    if (!filled && !nine && DrawAroundHole(img, *t, x0, y0, pw, ph, m)) return;
    if (cmd.fillMethod == FillMethod::Horizontal) {
      src.w = dst.w = Round(float(pw) * amount);
    } else if (cmd.fillMethod == FillMethod::Vertical) {
      src.h = dst.h = Round(float(ph) * amount);
      src.y = ph - src.h;
      dst.y = y1 - src.h;
    }
    if (src.w > 0 && src.h > 0) Blit(*t, &src, &dst, m, blend);
    return;
  }

  // Size animating (or too large to pre-size, or its copy still being made): scaled from the
  // source.
  Tex* s = SourceTexture(img);
  if (!s || !*s) return;
  ++stats_.directDraws;
  if (cmdIndex_ < unsettled_.size()) unsettled_[cmdIndex_] = 1;
  if (nine) {
    const NineSlice n =
        LayoutNineSlice(img, PixelRect{float(x0), float(y0), float(pw), float(ph)}, borderScale);
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        SDL_Rect src{Round(n.srcX[col][0]), Round(n.srcY[row][0]), Round(n.srcX[col][1]),
                     Round(n.srcY[row][1])};
        SDL_FRect dst{n.dstX[col][0], n.dstY[row][0], n.dstX[col][1], n.dstY[row][1]};
        if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0 && CropToView(src, dst, View())) {
          BlitScaled(*s, &src, &dst, mod);
        }
      }
    }
    return;
  }
  SDL_Rect src{0, 0, img.width, img.height};
  SDL_FRect dst{float(x0), float(y0), float(pw), float(ph)};
  if (cmd.fillMethod == FillMethod::Horizontal) {
    src.w = Round(float(img.width) * amount);
    dst.w = float(pw) * amount;
  } else if (cmd.fillMethod == FillMethod::Vertical) {
    src.h = Round(float(img.height) * amount);
    src.y = img.height - src.h;
    dst.h = float(ph) * amount;
    dst.y = float(y1) - dst.h;
  }
  if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0 && CropToView(src, dst, View())) {
    BlitScaled(*s, &src, &dst, mod);
  }
}

bool SdlDrawer::HoleParts(const ImageData& img, int pw, int ph, SDL_Rect parts[4]) {
  // Blending fully transparent pixels changes nothing: a frame-like sprite (the warning
  // border) is drawn as its four edges, not as a full-screen blend.
  const int* h = FactsOf(img).hole;
  if (h[2] <= h[0]) return false;
  const double sx = double(pw) / img.width, sy = double(ph) / img.height;
  // Resampling spreads an edge pixel over about one source pixel: keep clear of that.
  const int margin = 2 + int(std::ceil(std::max(1 / sx, 1 / sy)));
  const int hx0 = int(std::ceil(h[0] * sx)) + margin, hx1 = int(std::floor(h[2] * sx)) - margin;
  const int hy0 = int(std::ceil(h[1] * sy)) + margin, hy1 = int(std::floor(h[3] * sy)) - margin;
  if (hx1 <= hx0 || hy1 <= hy0) return false;
  parts[0] = {0, 0, pw, hy0};
  parts[1] = {0, hy1, pw, ph - hy1};
  parts[2] = {0, hy0, hx0, hy1 - hy0};
  parts[3] = {hx1, hy0, pw - hx1, hy1 - hy0};
  ++stats_.holeDraws;
  return true;
}

bool SdlDrawer::DrawAroundHole(const ImageData& img, const Tex& t, int x0, int y0, int pw, int ph,
                               comp::Mod mod) {
  SDL_Rect parts[4];
  if (!HoleParts(img, pw, ph, parts)) return false;
  for (const SDL_Rect& src : parts) {
    if (src.w <= 0 || src.h <= 0) continue;
    const SDL_Rect dst{x0 + src.x, y0 + src.y, src.w, src.h};
    Blit(t, &src, &dst, mod, !(t.opaque && mod.a == 255));
  }
  return true;
}

bool SdlDrawer::DrawFromPixels(const DrawCmd& cmd, int x0, int y0, int pw, int ph, bool nine,
                               float borderScale) {
  const ImageData& img = *cmd.sprite;
  const bool filled = cmd.fillMethod != FillMethod::None;
  const float amount = filled ? std::clamp(cmd.fillAmount, 0.0f, 1.0f) : 1.0f;
  const comp::Mod mod{ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b),
                      ToByte(cmd.color.a)};
  // The part a fill shows, in drawn pixels from the sprite's corner.
  SDL_Rect shown{0, 0, pw, ph};
  if (cmd.fillMethod == FillMethod::Horizontal) {
    shown.w = Round(float(pw) * amount);
  } else if (cmd.fillMethod == FillMethod::Vertical) {
    shown.h = Round(float(ph) * amount);
    shown.y = ph - shown.h;
  }
  if (shown.w <= 0 || shown.h <= 0) return true;

  if (pw == img.width && ph == img.height && (!nine || borderScale == 1.0f)) {
    // At its own size: copied from the premultiplied source, with no copy of the same bytes.
    Tex* s = SourceTexture(img);
    if (!s) return true;
    SDL_Rect parts[4];
    const int n = !filled && !nine && HoleParts(img, pw, ph, parts) ? 4 : 1;
    if (n == 1) parts[0] = shown;
    for (int i = 0; i < n; ++i) {
      const SDL_Rect& src = parts[i];
      if (src.w <= 0 || src.h <= 0) continue;
      const SDL_Rect dst{x0 + src.x, y0 + src.y, src.w, src.h};
      Blit(*s, &src, &dst, mod, !(s->opaque && mod.a == 255));
    }
    return true;
  }
  if (nine || !FactsOf(img).uniformRows) return false;
  // Each row one colour (a gradient): drawn as rows of colour, resampled to the drawn height.
  const std::vector<std::uint32_t>& rows = RowsOf(img, ph);
  if (culled_) return true;
  const comp::Box clip = CanvasClip();
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    const std::uint32_t c = rows[std::size_t(y)];
    auto channel = [&](int shift, std::uint8_t m) {
      return std::uint8_t(((c >> shift) & 255u) * m / 255u);
    };
    canvas_.Fill(clip, {x0 + shown.x, y0 + y, shown.w, 1}, channel(16, mod.r), channel(8, mod.g),
                 channel(0, mod.b), channel(24, mod.a), true);
  }
  return true;
}

bool SdlDrawer::DrawFrame(const DrawCmd& cmd, int x0, int y0, int pw, int ph, float borderScale,
                          std::uint32_t tint) {
  const ImageData& img = *cmd.sprite;
  if (!FactsOf(img).frame) return false;
  // Corner sizes as the full-size raster rounds them; a frame no larger than its corners takes
  // the general path.
  auto corners = [&](int w, int h, int c[4]) {
    const NineSlice n = LayoutNineSlice(img, PixelRect{0, 0, float(w), float(h)}, borderScale);
    c[0] = int(std::lround(n.dstX[1][0]));
    c[1] = w - int(std::lround(n.dstX[2][0]));
    c[2] = int(std::lround(n.dstY[1][0]));
    c[3] = h - int(std::lround(n.dstY[2][0]));
  };
  int c[4];
  corners(pw, ph, c);
  const int l = c[0], r = c[1], t = c[2], b = c[3];
  const int mw = pw - l - r, mh = ph - t - b;
  if (mw <= 0 || mh <= 0) return false;
  // Edges are uniform along their length, so a short run of them tiles the whole edge.
  constexpr int kRun = 64;
  const int cw = l + std::min(mw, kRun) + r, ch = t + std::min(mh, kRun) + b;
  const SpriteKey key{img.uid, cw, ch, engine::BitCast<std::uint32_t>(borderScale) | 1u};
  auto [it, fresh] = frames_.try_emplace(key);
  FrameCopy& f = it->second;
  f.lastFrame = frame_;
  if (fresh) {
    f.rgba = RasterizeSprite(img, cw, ch, true, borderScale);
    f.w = cw;
    f.h = ch;
    int cc[4];
    corners(cw, ch, cc);
    f.l = cc[0];
    f.r = cc[1];
    f.t = cc[2];
    f.b = cc[3];
    auto alpha = [&](int x, int y) {
      return f.rgba[(std::size_t(y) * std::size_t(cw) + std::size_t(x)) * 4 + 3];
    };
    // Only the rows or columns of an edge that hold ink are drawn.
    auto span = [](int* s, int from, int to, auto inked) {
      s[0] = to;
      s[1] = from;
      for (int i = from; i < to; ++i)
        if (inked(i)) {
          s[0] = std::min(s[0], i);
          s[1] = i + 1;
        }
      if (s[1] < s[0]) s[0] = s[1] = from;
    };
    auto row = [&](int y) {
      for (int x = f.l; x < cw - f.r; ++x)
        if (alpha(x, y)) return true;
      return false;
    };
    auto col = [&](int x) {
      for (int y = f.t; y < ch - f.b; ++y)
        if (alpha(x, y)) return true;
      return false;
    };
    span(f.span[0], 0, f.t, row);
    span(f.span[1], ch - f.b, ch, row);
    span(f.span[2], 0, f.l, col);
    span(f.span[3], cw - f.r, cw, col);
    f.tint = ~tint;
    ++stats_.spriteRasters;
  }
  if (f.l != l || f.r != r || f.t != t || f.b != b) return false;
  if (f.tint != tint) {
    const unsigned tr = tint >> 24, tg = (tint >> 16) & 255, tb = (tint >> 8) & 255,
                   ta = tint & 255;
    frameScratch_.resize(std::size_t(cw) * std::size_t(ch));
    const std::uint8_t* p = f.rgba.data();
    for (std::uint32_t& o : frameScratch_) {
      o = std::uint32_t((p[3] * ta + 127) / 255) << 24 |
          std::uint32_t((p[0] * tr + 127) / 255) << 16 |
          std::uint32_t((p[1] * tg + 127) / 255) << 8 | std::uint32_t((p[2] * tb + 127) / 255);
      p += 4;
    }
    if (f.tex.tex) {
      SDL_UpdateTexture(f.tex.tex, nullptr, frameScratch_.data(), cw * 4);
    } else if (f.tex.pic) {
      f.tex.pic = comp::Picture::FromArgb(frameScratch_.data(), cw, ch, cw);
    } else {
      MakeTex(f.tex, frameScratch_.data(), cw, ch, cw);
    }
    f.tint = tint;
  }
  if (!f.tex) return false;
  auto copy = [&](int sx, int sy, int w, int h, int dx, int dy) {
    if (w <= 0 || h <= 0) return;
    const SDL_Rect src{sx, sy, w, h}, dst{dx, dy, w, h};
    Blit(f.tex, &src, &dst, {}, true);
  };
  copy(0, 0, l, t, x0, y0);
  copy(cw - r, 0, r, t, x0 + pw - r, y0);
  copy(0, ch - b, l, b, x0, y0 + ph - b);
  copy(cw - r, ch - b, r, b, x0 + pw - r, y0 + ph - b);
  const int runX = cw - l - r, runY = ch - t - b;
  const int(&s)[4][2] = f.span;
  for (int x = 0; x < mw; x += runX) {
    const int len = std::min(runX, mw - x);
    copy(l, s[0][0], len, s[0][1] - s[0][0], x0 + l + x, y0 + s[0][0]);
    copy(l, s[1][0], len, s[1][1] - s[1][0], x0 + l + x, y0 + ph - ch + s[1][0]);
  }
  for (int y = 0; y < mh; y += runY) {
    const int len = std::min(runY, mh - y);
    copy(s[2][0], t, s[2][1] - s[2][0], len, x0 + s[2][0], y0 + t + y);
    copy(s[3][0], t, s[3][1] - s[3][0], len, x0 + pw - cw + s[3][0], y0 + t + y);
  }
  ++stats_.frameDraws;
  return true;
}

void SdlDrawer::Bounds(const DrawCmd& cmd, int width, int height, std::vector<SDL_Rect>& out) {
  if (!(cmd.color.a > 0) || !Sane(cmd.dst) || (cmd.clip && !Sane(cmd.clipRect))) return;
  int cx0 = 0, cy0 = 0, cx1 = width, cy1 = height;
  if (cmd.clip) {
    cx0 = std::max(cx0, Round(cmd.clipRect.x));
    cy0 = std::max(cy0, Round(cmd.clipRect.y));
    cx1 = std::min(cx1, Round(cmd.clipRect.x + cmd.clipRect.w));
    cy1 = std::min(cy1, Round(cmd.clipRect.y + cmd.clipRect.h));
  }
  auto add = [&](int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, cx0);
    y0 = std::max(y0, cy0);
    x1 = std::min(x1, cx1);
    y1 = std::min(y1, cy1);
    if (x1 > x0 && y1 > y0) out.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
  };
  auto whole = [&](const PixelRect& r) {
    add(Round(r.x), Round(r.y), Round(r.x + r.w), Round(r.y + r.h));
  };
  if (cmd.kind == DrawCmd::Kind::Text) {
    SDL_Rect d;
    if (TextTexture(cmd, &d)) add(d.x, d.y, d.x + d.w, d.y + d.h);
    return;
  }
  if (cmd.kind == DrawCmd::Kind::Rect || !cmd.sprite) return whole(cmd.dst);
  EnsurePixels(*cmd.sprite);
  const ImageData& img = *cmd.sprite;
  if (!ValidImage(img)) return whole(cmd.dst);
  const bool nine = img.sliced() && cmd.fillMethod == FillMethod::None;
  const PixelRect d = cmd.preserveAspect && !nine ? FitAspect(img, cmd.dst) : cmd.dst;
  const int x0 = Round(d.x), y0 = Round(d.y), x1 = Round(d.x + d.w), y1 = Round(d.y + d.h);
  if (nine && x1 > x0 && y1 > y0 && FactsOf(img).frame) {
    // A frame puts no ink in its middle: its four edges, with room for resampling's spread.
    const float borderScale = cmd.borderScale > 0 ? cmd.borderScale : 1.0f;
    const int pw = x1 - x0, ph = y1 - y0;
    const NineSlice n = LayoutNineSlice(img, PixelRect{0, 0, float(pw), float(ph)}, borderScale);
    constexpr int kSpread = 4;
    const int l = int(std::lround(n.dstX[1][0])) + kSpread;
    const int r = pw - int(std::lround(n.dstX[2][0])) + kSpread;
    const int t = int(std::lround(n.dstY[1][0])) + kSpread;
    const int b = ph - int(std::lround(n.dstY[2][0])) + kSpread;
    if (pw - l - r > 0 && ph - t - b > 0) {
      add(x0, y0, x1, y0 + t);
      add(x0, y1 - b, x1, y1);
      add(x0, y0 + t, x0 + l, y1 - b);
      add(x1 - r, y0 + t, x1, y1 - b);
      return;
    }
  }
  add(x0, y0, x1, y1);
}

bool SdlDrawer::Damage(const DrawList& now, const DrawList& before, int width, int height,
                       std::vector<SDL_Rect>& rects) {
  rects.clear();
  // Only the compositor redraws regions: the renderer's scaled copies would move their samples.
  if (!compositor_) return false;
  std::vector<SDL_Rect> scratch;
  const CommandBounds bounds = [&](const DrawCmd& cmd, std::vector<comp::Box>& out) {
    scratch.clear();
    Bounds(cmd, width, height, scratch);
    for (const SDL_Rect& r : scratch) out.push_back({r.x, r.y, r.w, r.h});
  };
  std::vector<comp::Box> boxes;
  const bool partial = FindDamage(now, before, unsettled_, width, height, bounds, boxes);
  for (const comp::Box& b : boxes) rects.push_back({b.x, b.y, b.w, b.h});
  return partial;
}

SDL_FRect SdlDrawer::View() const {
  // The screen, narrowed by the clip rectangle, plus a pixel of margin for filtering.
  float x0 = float(view_[0]), y0 = float(view_[1]), x1 = float(view_[2]), y1 = float(view_[3]);
  if (clipOn_) {
    x0 = std::max(x0, float(clip_[0]));
    y0 = std::max(y0, float(clip_[1]));
    x1 = std::min(x1, float(clip_[0] + clip_[2]));
    y1 = std::min(y1, float(clip_[1] + clip_[3]));
  }
  return SDL_FRect{x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
}

bool SdlDrawer::MeasureText(const DrawCmd& cmd, float* w, float* h) {
  if (!fonts_.available()) return false;
  const int px = std::clamp(Round(cmd.fontSize), 0, 512);
  const int a = static_cast<int>(cmd.align);
  const int wrap = std::max(0, Round(cmd.dst.w));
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
    if (measured_.size() > 1024) measured_.clear();
    TextRequest req;
    req.text = cmd.text;
    req.px = px;
    req.bold = cmd.bold;
    req.richText = cmd.richText;
    req.lineSpacing = cmd.lineSpacing;
    req.width = float(wrap);
    req.hAlign = a % 3;
    req.vAlign = a / 3;
    req.measureOnly = true;
    const TextRaster r = px > 0 ? RasterizeText(fonts_, req) : TextRaster{};
    it = measured_.emplace(std::move(key), std::pair{r.w, r.h}).first;
  }
  *w = float(it->second.first);
  *h = float(it->second.second);
  return true;
}

SdlDrawer::Tex* SdlDrawer::TextTexture(const DrawCmd& cmd, SDL_Rect* dst) {
  if (cmd.text.empty() || !fonts_.available()) return nullptr;
  const int px = std::clamp(Round(cmd.fontSize), 0, 512);
  if (px <= 0) return nullptr;
  const int a = static_cast<int>(cmd.align);
  const int hAlign = a % 3, vAlign = a / 3;
  const int wrap = std::max(0, Round(cmd.dst.w));
  const std::uint8_t rgb[3] = {ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b)};

  // Alpha is left out of the key: fades reuse one texture through alpha modulation.
  std::string& key = keyScratch_;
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

  Tex* t = texts_.Find(key, frame_);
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
    if (r.w > 0 && !MakeTex(nt, r.argb.data(), r.w, r.h, r.w)) nt = Tex{};
    ++stats_.textRasters;
    t = texts_.Insert(key, std::move(nt), frame_);  // an empty entry remembers "nothing to draw"
  }
  if (!*t) return nullptr;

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

void SdlDrawer::DrawText(const DrawCmd& cmd, int width, int height) {
  SDL_Rect dst;
  Tex* t = TextTexture(cmd, &dst);
  if (!t) return;
  if (dst.x >= width || dst.y >= height || dst.x + dst.w <= 0 || dst.y + dst.h <= 0) return;
  Blit(*t, nullptr, &dst, {255, 255, 255, ToByte(cmd.color.a)}, true);
}

}  // namespace engine::sdl
