// sprite_cache.cpp: the copies behind each sprite path, and when each is made and let go.
#include "engine/backends/sdl/sprite_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backends/sdl/sdl_drawer.h"
#include "engine/backends/sdl/sprite_raster.h"
#include "engine/compat.h"

namespace engine::sdl {

namespace {

// A sprite whose drawn size changed in this many consecutive frames is animating: it is scaled
// from its source until its size holds still, instead of being resampled every frame.
// Two: only the first size of an animation is kept, none of the sizes it passes through.
constexpr int kAnimatingStreak = 2;
// A tint is baked only when it held this many frames (a blink or fade never does).
constexpr int kSteadyTintFrames = 3;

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

// Premultiplied ARGB, for textures the renderer filters when it scales them.
void ToPremultipliedInto(const std::uint8_t* rgba, std::size_t pixels, std::uint32_t* out) {
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = rgba + i * 4;
    const std::uint32_t a = p[3];
    auto c = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    out[i] = a << 24 | c(p[0]) << 16 | c(p[1]) << 8 | c(p[2]);
  }
}

// The same as RGBA bytes (SDL's ABGR8888), for a texture uploaded as it is decoded.
void PremultiplyRgbaInto(const std::uint8_t* rgba, std::size_t pixels, std::uint32_t* out) {
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = rgba + i * 4;
    const std::uint32_t a = p[3];
    auto c = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    out[i] = a << 24 | c(p[2]) << 16 | c(p[1]) << 8 | c(p[0]);
  }
}

// Half of a premultiplied ARGB picture each way (rounded up; a last odd row or column
// averages with itself): each pixel the mean of the 2 × 2 it covers.
std::vector<std::uint32_t> HalvePremultiplied(const std::vector<std::uint32_t>& in, int w, int h,
                                              int* ow, int* oh) {
  *ow = (w + 1) / 2;
  *oh = (h + 1) / 2;
  std::vector<std::uint32_t> out(std::size_t(*ow) * std::size_t(*oh));
  for (int y = 0; y < *oh; ++y) {
    const std::uint32_t* r0 = in.data() + std::ptrdiff_t(2 * y) * w;
    const std::uint32_t* r1 = in.data() + std::ptrdiff_t(std::min(2 * y + 1, h - 1)) * w;
    std::uint32_t* o = out.data() + std::ptrdiff_t(y) * *ow;
    for (int x = 0; x < *ow; ++x) {
      const int x0 = 2 * x, x1 = std::min(2 * x + 1, w - 1);
      const std::uint32_t q[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
      std::uint32_t v = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t sum = 2;
        for (std::uint32_t p : q) sum += (p >> shift) & 255;
        v |= (sum / 4) << shift;
      }
      o[x] = v;
    }
  }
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

// The colour of each of its h drawn rows (one column resampled), ARGB.
std::vector<std::uint32_t> RowColours(const ImageData& img, int h, bool* opaque) {
  std::vector<std::uint8_t> column(std::size_t(h) * 4);
  ResampleRegion(img.rgba.data(), img.width * 4, 0, 0, 1, img.height, column.data(), 4, 0, 0, 1, h);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(h));
  ToArgbInto(column.data(), out.size(), out.data(), opaque);
  return out;
}

}  // namespace

bool TexMaker::Make(Tex& t, const std::uint32_t* argb, int w, int h, int pitch) const {
  if (w <= 0 || h <= 0) return false;
  t.w = w;
  t.h = h;
  if (compositor) {
    t.pic = comp::Picture::FromArgb(argb, w, h, pitch);
    t.opaque = t.pic.opaque();
    return bool(t.pic);
  }
  if (!Fits(w, h)) return false;
  t.tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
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

void TexMaker::Destroy(Tex& t) {
  if (t.tex) SDL_DestroyTexture(t.tex);
  t.tex = nullptr;
}

std::size_t SpriteCache::KeyHash::operator()(const Key& k) const {
  std::uint64_t h = k.uid * 0x9e3779b97f4a7c15ull;
  h ^= (std::uint64_t(std::uint32_t(k.w)) << 32 | std::uint32_t(k.h)) + 0x632be59bd9b4e019ull +
       (h << 6) + (h >> 2);
  h ^= k.variant + (h << 6) + (h >> 2);
  h ^= k.tint + 0x9e3779b9u + (h << 6) + (h >> 2);
  return static_cast<std::size_t>(h);
}

SpriteCache::SpriteCache(const TexMaker& make, const DrawerLimits& limits, DrawerStats& stats)
    : make_(make), limits_(limits), stats_(stats) {}

SpriteCache::~SpriteCache() {
  Release();
}

void SpriteCache::Release() {
  FinishRasters(true);
  for (auto& [k, f] : frames_) TexMaker::Destroy(f.tex);
  frames_.clear();
  sized_.Clear();
  sources_.Clear();
  history_.clear();
}

void SpriteCache::BeginFrame(std::uint64_t frame, int width, int height) {
  frame_ = frame;
  if (!jobs_) jobs_ = JobPool::Shared();
  maxSizedPixels_ = std::max(1LL << 20, 4LL * width * height);
  screenPixels_ = static_cast<long long>(width) * height;
}

void SpriteCache::EndFrame() {
  FinishRasters(false);
  sized_.Trim(limits_.spriteBytes, SIZE_MAX, frame_, limits_.idleFrames);
  // Scaled on the GPU, the sources are what every frame draws: kept like copies.
  sources_.Trim(scaleOnGpu_ ? limits_.spriteBytes : limits_.sourceBytes, SIZE_MAX, frame_,
                scaleOnGpu_ ? limits_.idleFrames : limits_.sourceIdleFrames);
  if (frame_ % 256 == 0) {
    std::erase_if(rows_, [this](const auto& kv) {
      return kv.second.lastFrame + std::uint64_t(limits_.idleFrames) < frame_;
    });
    std::erase_if(history_, [this](const auto& kv) {
      return kv.second.lastMissFrame + std::uint64_t(limits_.idleFrames) < frame_;
    });
  }
  for (auto it = frames_.begin(); it != frames_.end();) {
    if (it->second.lastFrame + std::uint64_t(limits_.idleFrames) >= frame_) {
      ++it;
      continue;
    }
    TexMaker::Destroy(it->second.tex);
    it = frames_.erase(it);
  }
}

Tex* SpriteCache::Source(const ImageData& img) {
  if (Tex* t = sources_.Find(img.uid, frame_)) return t;
  Tex t;
  t.w = img.width;
  t.h = img.height;
  t.opaque = FactsOf(img).opaque;
  if (make_.compositor) {
    // Premultiplied once: every later draw of the picture is a single pixman pass.
    t.pic = comp::Picture::FromRgba(img.rgba.data(), img.width, img.height);
    if (!t.pic) return nullptr;
    return sources_.Insert(img.uid, std::move(t), frame_);
  }
  if (!make_.Fits(img.width, img.height)) return nullptr;
  // Scaled on the GPU: RGBA bytes as they are (an opaque picture needs no premultiplying).
  t.premultiplied = scaleOnGpu_;
  t.tex = SDL_CreateTexture(make_.renderer,
                            t.premultiplied ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888,
                            SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (!t.tex) return nullptr;
  SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
  if (t.premultiplied && t.opaque) {
    SDL_UpdateTexture(t.tex, nullptr, img.rgba.data(), img.width * 4);
    return sources_.Insert(img.uid, std::move(t), frame_);
  }
  // Converted and uploaded a band of rows at a time: a full-size copy would be megabytes of
  // fresh pages for each background.
  constexpr int kBand = 32;
  std::vector<std::uint32_t> band(std::size_t(img.width) * kBand);
  for (int y = 0; y < img.height; y += kBand) {
    const int n = std::min(kBand, img.height - y);
    bool opaque = true;
    const std::uint8_t* rows = img.rgba.data() + std::size_t(y) * std::size_t(img.width) * 4;
    const std::size_t count = std::size_t(img.width) * std::size_t(n);
    if (t.premultiplied) {
      PremultiplyRgbaInto(rows, count, band.data());
    } else {
      ToArgbInto(rows, count, band.data(), &opaque);
    }
    const SDL_Rect r{0, y, img.width, n};
    SDL_UpdateTexture(t.tex, &r, band.data(), img.width * 4);
  }
  return sources_.Insert(img.uid, std::move(t), frame_);
}

Tex* SpriteCache::Scalable(const ImageData& img, int w, int h) {
  int level = 0, lw = img.width, lh = img.height;
  while ((lw + 1) / 2 >= w && (lh + 1) / 2 >= h && lw > 1 && lh > 1) {
    lw = (lw + 1) / 2;
    lh = (lh + 1) / 2;
    ++level;
  }
  if (level == 0 || !scaleOnGpu_) return Source(img);
  // Variant 2 marks a halved copy (1 is sliced, 0 a copy at a drawn size).
  const Key key{img.uid, lw, lh, 2u};
  if (Tex* t = sized_.Find(key, frame_)) return t;
  std::vector<std::uint32_t> px(std::size_t(img.width) * std::size_t(img.height));
  ToPremultipliedInto(img.rgba.data(), px.size(), px.data());
  int cw = img.width, ch = img.height;
  for (int i = 0; i < level; ++i) {
    int nw = 0, nh = 0;
    px = HalvePremultiplied(px, cw, ch, &nw, &nh);
    cw = nw;
    ch = nh;
  }
  Tex t;
  if (!make_.Make(t, px.data(), cw, ch, cw)) return Source(img);
  t.premultiplied = true;
  ++stats_.spriteRasters;
  return sized_.Insert(key, std::move(t), frame_);
}

Tex* SpriteCache::Sized(const ImageData& img, int w, int h, bool nine, float borderScale,
                        const Sprite* keep) {
  // The renderer scales the source itself.
  if (scaleOnGpu_ && !(w == img.width && h == img.height && (!nine || borderScale == 1.0f)))
    return nullptr;
  const Key key{img.uid, w, h, nine ? engine::BitCast<std::uint32_t>(borderScale) | 1u : 0u};
  if (Tex* t = sized_.Find(key, frame_)) return t;
  bool pending = false;
  if (Tex* t = TakeRaster(key, &pending)) return t;
  if (pending) return nullptr;
  if (!make_.Fits(w, h)) return nullptr;
  // Far larger than the screen (a zoom): resampling it all would take long for little gain.
  if (static_cast<long long>(w) * h > maxSizedPixels_) return nullptr;
  // Drawn at the source size there is nothing to resample (nine-slice included).
  if (w == img.width && h == img.height && (!nine || borderScale == 1.0f)) {
    return Source(img);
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
    if (!make_.Make(t, px.data(), w, h, w)) return nullptr;
  } else if (keep && !img.name.empty() && jobs_->concurrent() &&
             (make_.compositor || !repeatable_)) {
    // Named sprites never change their pixels, so a worker may read them meanwhile; the frame
    // that asks scales the source. A repeatable frame on the renderer's route (a test's) makes
    // the copy here and now.
    StartRaster(key, *keep, w, h, nine, borderScale);
    return nullptr;
  } else {
    std::vector<std::uint8_t> rgba = RasterizeSprite(img, w, h, nine, borderScale);
    bool opaque = false;
    if (!make_.Make(t, ToArgbInPlace(rgba, &opaque), w, h, w)) return nullptr;
  }
  ++stats_.spriteRasters;
  return sized_.Insert(key, std::move(t), frame_);
}

void SpriteCache::StartRaster(const Key& key, const Sprite& sprite, int w, int h, bool nine,
                              float borderScale) {
  PendingRaster p;
  p.w = w;
  p.h = h;
  p.frame = frame_;
  p.result = std::make_shared<RasterResult>();
  // The worker writes only its own buffer; the frame that takes the copy makes the picture or
  // texture from it.
  p.job = jobs_->Submit(
      [sprite, w, h, nine, borderScale, premultiply = make_.compositor, result = p.result] {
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

Tex* SpriteCache::InstallRaster(const Key& key, PendingRaster& p) {
  jobs_->Wait(*p.job);
  Tex t;
  t.w = p.w;
  t.h = p.h;
  RasterResult& r = *p.result;
  if (r.argb.size() != std::size_t(p.w) * std::size_t(p.h)) return nullptr;
  if (make_.compositor) {
    t.pic = comp::Picture::FromPremultiplied(std::move(r.argb), p.w, p.h, r.opaque);
    t.opaque = r.opaque;
    if (!t.pic) return nullptr;
  } else {
    if (!make_.Make(t, r.argb.data(), p.w, p.h, p.w)) return nullptr;
    r.argb = {};
  }
  ++stats_.spriteRasters;
  return sized_.Insert(key, std::move(t), frame_);
}

Tex* SpriteCache::TakeRaster(const Key& key, bool* pending) {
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

void SpriteCache::FinishRasters(bool all) {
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

const std::vector<std::uint32_t>& SpriteCache::Rows(const ImageData& img, int h) {
  RowCache& c = rows_[img.uid];
  if (c.h != h || c.argb.empty()) {
    bool opaque = false;
    c.argb = RowColours(img, h, &opaque);
    c.h = h;
  }
  c.lastFrame = frame_;
  return c.argb;
}

Tex* SpriteCache::Tinted(const ImageData& img, int w, int h, bool nine, float borderScale,
                         std::uint32_t tint, bool* pending) {
  *pending = false;
  const Key key{img.uid, w, h, nine ? engine::BitCast<std::uint32_t>(borderScale) | 1u : 0u, tint};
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
  if (!make_.Fits(w, h)) return nullptr;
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
  if (!make_.Make(t, ToArgbInPlace(rgba, &opaque), w, h, w)) return nullptr;
  ++stats_.spriteRasters;
  if (tintSeen_.size() > 4096) {  // forget tints not drawn lately (fades leave many behind)
    for (auto it = tintSeen_.begin(); it != tintSeen_.end();)
      it = it->second.last + 2 < frame_ ? tintSeen_.erase(it) : std::next(it);
  }
  return sized_.Insert(key, std::move(t), frame_);
}

const SpriteCache::FrameCopy* SpriteCache::Frame(const ImageData& img, int pw, int ph,
                                                 float borderScale, std::uint32_t tint,
                                                 bool shapeOnly) {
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
  if (mw <= 0 || mh <= 0) return nullptr;
  // Edges are uniform along their length, so a short run of them tiles the whole edge.
  constexpr int kRun = 64;
  const int cw = l + std::min(mw, kRun) + r, ch = t + std::min(mh, kRun) + b;
  const Key key{img.uid, cw, ch, engine::BitCast<std::uint32_t>(borderScale) | 1u};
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
  if (f.l != l || f.r != r || f.t != t || f.b != b) return nullptr;
  if (shapeOnly) return &f;
  if (f.tint != tint) {
    // A fade changes the tint every frame: applied to the small copy on the CPU, since a
    // modulated blend costs several times a plain one on every drawn pixel.
    const unsigned tr = tint >> 24, tg = (tint >> 16) & 255, tb = (tint >> 8) & 255,
                   ta = tint & 255;
    auto mul = [](unsigned v, unsigned m) { return (v * m + 127) / 255; };
    const std::uint8_t* p = f.rgba.data();
    if (f.tex.pic && f.tex.pic.width() == cw && f.tex.pic.height() == ch &&
        f.tex.pic.pitch() == cw) {
      // Premultiplied straight into the picture it already has: no new picture each frame.
      std::uint32_t* o = f.tex.pic.pixels();
      for (std::size_t i = 0, n = std::size_t(cw) * std::size_t(ch); i < n; ++i, p += 4) {
        const unsigned a = mul(p[3], ta);
        o[i] = a << 24 | mul(mul(p[0], tr), a) << 16 | mul(mul(p[1], tg), a) << 8 |
               mul(mul(p[2], tb), a);
      }
    } else {
      frameScratch_.resize(std::size_t(cw) * std::size_t(ch));
      for (std::uint32_t& o : frameScratch_) {
        o = mul(p[3], ta) << 24 | mul(p[0], tr) << 16 | mul(p[1], tg) << 8 | mul(p[2], tb);
        p += 4;
      }
      if (f.tex.tex) {
        SDL_UpdateTexture(f.tex.tex, nullptr, frameScratch_.data(), cw * 4);
      } else {
        make_.Make(f.tex, frameScratch_.data(), cw, ch, cw);
      }
    }
    f.tint = tint;
  }
  return f.tex ? &f : nullptr;
}

}  // namespace engine::sdl
