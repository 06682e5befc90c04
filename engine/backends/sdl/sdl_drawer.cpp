// sdl_drawer.cpp: DrawList playback with caches of pre-sized sprite and text textures.
#include "engine/backends/sdl/sdl_drawer.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/backends/sdl/sprite_raster.h"
#include "engine/backends/sdl/text_raster.h"
#include "engine/compat.h"

namespace engine::sdl {

namespace {

// Rounds to the nearest step instead of cutting off, so 0.5 becomes 127.5 and then 128. Values
// outside 0..1 are clamped first, which keeps the narrowing cast in range.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int Round(float v) {
  return static_cast<int>(std::lround(v));
}

// Packs r, g, b, a bytes into one 0xAARRGGBB word per pixel: the bytes 10 20 30 ff (hex) become
// 0xff102030. The lowest alpha seen decides *opaque, so a single pixel at 254 makes it false, and
// zero pixels leave it true.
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

std::vector<std::uint32_t> ToArgb(const std::uint8_t* rgba, std::size_t pixels, bool* opaque) {
  std::vector<std::uint32_t> out(pixels);
  ToArgbInto(rgba, pixels, out.data(), opaque);
  return out;
}

// Every row one colour: a vertical gradient (the splash backdrop) or a plain fill.
bool UniformRows(const ImageData& img) {
  const std::size_t row = std::size_t(img.width) * 4;
  for (int y = 0; y < img.height; ++y) {
    const std::uint8_t* p = img.rgba.data() + std::size_t(y) * row;
    // i % 4 is the same channel in the row's first pixel, so each later pixel is compared with
    // that one. An image one pixel wide never enters the loop and counts as uniform.
    for (std::size_t i = 4; i < row; ++i)
      if (p[i] != p[i % 4]) return false;
  }
  return true;
}

// The colour of each of its h drawn rows (one column resampled), ARGB.
std::vector<std::uint32_t> RowColours(const ImageData& img, int h, bool* opaque) {
  std::vector<std::uint8_t> column(std::size_t(h) * 4);
  // Reads a single source column, which stands for the whole picture only when UniformRows holds;
  // callers check that first. The column is stretched or shrunk to h pixels, giving one colour per
  // drawn row.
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
    // All four bytes were read into v before this write, so overwriting them in place loses
    // nothing. After the loop the vector holds ARGB words and must no longer be read as RGBA.
    std::memcpy(p, &v, sizeof v);
  }
  *opaque = minA == 255;
  // The pointer looks into the caller's vector, so it is good only until that vector is resized,
  // moved from or destroyed.
  return reinterpret_cast<const std::uint32_t*>(rgba.data());
}

// The buffer must have exactly width * height * 4 bytes. The pixel loops index from width and
// height without further checks, so they depend on this test having passed. The first factor is
// widened before multiplying, so the product is not computed in int.
bool ValidImage(const ImageData& img) {
  return img.width > 0 && img.height > 0 &&
         img.rgba.size() == static_cast<std::size_t>(img.width) * img.height * 4;
}

// The largest rectangle of the picture's shape centred in `r`.
PixelRect FitAspect(const ImageData& img, PixelRect r) {
  // An empty rectangle is returned as it is, which also keeps a zero height out of the division
  // below.
  if (r.w <= 0 || r.h <= 0) return r;
  const float aspect = float(img.width) / float(img.height);
  // The box is wider than the picture, so height limits the size; otherwise width does. A 200x100
  // picture in a 100x100 box has aspect 2 against 1, takes the else branch, gets height 50 and
  // moves down by 25.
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
    // Worked example: 100 source pixels drawn 1000 wide from x = -300, with a view of 0..640. The
    // scale is 10, the visible span is 0..640, i0 = 300 / 10 = 30 and i1 = 940 / 10 = 94. So 64
    // source pixels from 30 on are kept, drawn at x = 0 with width 640.
    const float scale = dl / float(sl);  // destination pixels per source pixel
    const float a = std::max(d0, v0), b = std::min(d0 + dl, v1);
    if (b <= a) return false;
    // The start rounds down and the end rounds up to whole source pixels, so the scale stays
    // exactly as it was and no visible pixel is lost. The result may still stick out of the view
    // by less than one source pixel on each side.
    const int i0 = std::clamp(int(std::floor((a - d0) / scale)), 0, sl);
    const int i1 = std::clamp(int(std::ceil((b - d0) / scale)), i0, sl);
    if (i1 <= i0) return false;
    d0 += float(i0) * scale;
    dl = float(i1 - i0) * scale;
    s0 += i0;
    sl = i1 - i0;
    return true;
  };
  // Each axis changes s and d as it goes, so when the vertical axis fails the horizontal one has
  // already been cropped. After a false result the caller must drop both rectangles, which
  // DrawSprite does by not drawing.
  if (!axis(s.x, s.w, d.x, d.w, view.x, view.x + view.w)) return false;
  if (!axis(s.y, s.h, d.y, d.h, view.y, view.y + view.h)) return false;
  // A few source pixels magnified thousands of times: not worth a temporary of that size.
  const double area = double(d.w) * double(d.h);
  // The limit is 4 Mi pixels or sixteen times the view's area, whichever is larger. It matters
  // after cropping too, because one source pixel may by itself cover a huge area.
  return area <= std::max(4.0 * 1024 * 1024, 16.0 * double(view.w) * double(view.h));
}

// A sprite whose drawn size changed in this many consecutive frames is animating: it is scaled
// by the renderer until its size holds still, instead of being resampled every frame.
// Two: only the first size of an animation is kept, none of the sizes it passes through.
constexpr int kAnimatingStreak = 2;
// Sprite copies are made on workers where there are threads (the browser build has none).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kRasterThreads = false;
#else
constexpr bool kRasterThreads = true;
#endif
// A tint is baked only when it held this many frames (a blink or fade never does).
constexpr int kSteadyTintFrames = 3;

}  // namespace

// ---- LRU ------------------------------------------------------------------------------------

template <class Key, class Hash>
SdlDrawer::Tex* SdlDrawer::Lru<Key, Hash>::Find(const Key& k, std::uint64_t frame) {
  auto it = index.find(k);
  if (it == index.end()) return nullptr;
  // Splicing moves the list node without copying it, so the iterator in index and earlier Tex
  // pointers stay valid. The front of the list is the most recently used entry, and Trim relies on
  // that order.
  order.splice(order.begin(), order, it->second);
  it->second->second.lastFrame = frame;
  return &it->second->second;
}

// The key must not be in the cache yet: a second insert would point the index at the new node and
// leave the old one in the list where Find cannot reach it. t.w and t.h must be set beforehand,
// since the byte count is taken from them. The returned pointer lasts until Trim or Clear removes
// the node.
template <class Key, class Hash>
SdlDrawer::Tex* SdlDrawer::Lru<Key, Hash>::Insert(const Key& k, Tex t, std::uint64_t frame) {
  t.lastFrame = frame;
  bytes += std::size_t(t.w) * t.h * 4;
  order.emplace_front(k, t);
  index[k] = order.begin();
  return &order.front().second;
}

// Removes entries from the least recently used end while the cache is over a limit or the last
// entry has been idle too long. With idle = 60, an entry last used in frame 100 goes stale in
// frame 161. Because the list is ordered by use, the first entry worth keeping ends the search.
// Entries used in the current frame stay even over the limit, so one busy frame can exceed the
// budget.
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
    // The key is read from the list node itself, so the index entry has to go before pop_back
    // destroys that node.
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
  // Width fills the upper 32 bits and height the lower, so 10x20 and 20x10 mix in different words.
  // Shifting the running hash at each step makes the order of the fields count as well.
  h ^= (std::uint64_t(std::uint32_t(k.w)) << 32 | std::uint32_t(k.h)) + 0x632be59bd9b4e019ull +
       (h << 6) + (h >> 2);
  h ^= k.variant + (h << 6) + (h >> 2);
  h ^= k.tint + 0x9e3779b9u + (h << 6) + (h >> 2);
  return static_cast<std::size_t>(h);
}

// ---- drawer ---------------------------------------------------------------------------------

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, FontFiles fonts, FontFace face, DrawerLimits limits)
    : renderer_(renderer), fonts_(std::move(fonts), face), limits_(limits) {
  SDL_RendererInfo info;
  // The size checks elsewhere read a maximum of 0 as no limit, so a renderer that reports 0 is not
  // held back by them.
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    maxTexW_ = info.max_texture_width;
    maxTexH_ = info.max_texture_height;
    softRenderer_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
}

SdlDrawer::~SdlDrawer() {
  ReleaseTextures();
}

void SdlDrawer::ReleaseTextures() {
  // This comes first because workers may still be writing straight into texture memory. It waits
  // for them and drops their results, so nothing is added to sized_ after the caches below are
  // emptied. The renderer must still exist, as its textures are destroyed here.
  FinishRasters(true);
  for (auto& [k, f] : frames_)
    if (f.tex) SDL_DestroyTexture(f.tex);
  frames_.clear();
  sized_.Clear();
  sources_.Clear();
  texts_.Clear();
  history_.clear();
}

void SdlDrawer::SetFontFace(FontFace face) {
  if (face == fonts_.face()) return;
  fonts_.SetFace(face);
  // The face is part of each text key, so old entries could no longer be found under the new face;
  // clearing frees them now instead of leaving them to age out.
  texts_.Clear();
}

// Returns null for an empty size, a size above the renderer's maximum, or a failed creation. With
// argb null the texture is made without pixels and the caller must fill it before drawing.
// Otherwise argb must be tightly packed, w words per row.
SDL_Texture* SdlDrawer::MakeTexture(const std::uint32_t* argb, int w, int h) {
  if (w <= 0 || h <= 0) return nullptr;
  if ((maxTexW_ > 0 && w > maxTexW_) || (maxTexH_ > 0 && h > maxTexH_)) return nullptr;
  // A software renderer's streaming texture locks without a copy: the drawer reads it directly.
  SDL_Texture* t = SDL_CreateTexture(
      renderer_, SDL_PIXELFORMAT_ARGB8888,
      softRenderer_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  if (argb) SDL_UpdateTexture(t, nullptr, argb, w * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

SdlDrawer::Tex* SdlDrawer::SourceTexture(const ImageData& img) {
  if (Tex* t = sources_.Find(img.uid, frame_)) return t;
  Tex t;
  // Converted and uploaded a band of rows at a time: a full-size copy would be megabytes of
  // fresh pages for each background.
  t.tex = MakeTexture(nullptr, img.width, img.height);
  constexpr int kBand = 32;
  std::vector<std::uint32_t> band(std::size_t(img.width) * kBand);
  t.opaque = true;
  // A picture 70 rows high is uploaded as bands of 32, 32 and 6 rows. If the texture could not be
  // made, the loop does not run.
  for (int y = 0; t.tex && y < img.height; y += kBand) {
    const int n = std::min(kBand, img.height - y);
    bool opaque = true;
    ToArgbInto(img.rgba.data() + std::size_t(y) * std::size_t(img.width) * 4,
               std::size_t(img.width) * std::size_t(n), band.data(), &opaque);
    t.opaque = t.opaque && opaque;
    const SDL_Rect r{0, y, img.width, n};
    SDL_UpdateTexture(t.tex, &r, band.data(), img.width * 4);
  }
  t.w = img.width;
  t.h = img.height;
  // An entry is stored even when the texture could not be made, so the attempt is not repeated on
  // each draw. Callers therefore test the tex member as well as the returned pointer.
  return sources_.Insert(img.uid, t, frame_);
}

// Looks for a copy already resampled to w x h, then for one finished by a worker, and only then
// considers making one. Null is a normal answer: DrawSprite then scales from the source for this
// frame. Size limits come before the history, so a size that is refused outright does not count as
// a miss there.
SdlDrawer::Tex* SdlDrawer::SizedTexture(const ImageData& img, int w, int h, bool nine,
                                        float borderScale, const Sprite* keep) {
  // The variant keeps nine-sliced copies apart from plain ones and from each other by border
  // scale. Setting the lowest bit means a nine-sliced variant is never 0, the value for plain
  // copies: scale 1.0 has the bits 0x3f800000 and gives 0x3f800001.
  const SpriteKey key{img.uid, w, h, nine ? engine::BitCast<std::uint32_t>(borderScale) | 1u : 0u};
  if (Tex* t = sized_.Find(key, frame_)) return t;
  bool pending = false;
  if (Tex* t = TakeRaster(key, &pending)) return t;
  // A job for this key already exists, so this stops a second one from being started and the
  // history from counting the wait as a change of size.
  if (pending) return nullptr;
  if ((maxTexW_ > 0 && w > maxTexW_) || (maxTexH_ > 0 && h > maxTexH_)) return nullptr;
  // Far larger than the screen (a zoom): resampling it all would take long for little gain.
  if (static_cast<long long>(w) * h > maxSizedPixels_) return nullptr;
  // Drawn at the source size there is nothing to resample (nine-slice included).
  if (w == img.width && h == img.height && (!nine || borderScale == 1.0f)) {
    return SourceTexture(img);
  }

  SizeHistory& hist = history_[img.uid];
  // Has to be worked out before the history is overwritten below. It is true when the previous
  // frame missed at the same size, meaning that the size has stopped moving.
  const bool stable = hist.w == w && hist.h == h && hist.lastMissFrame + 1 == frame_;
  if (hist.lastMissFrame + 1 == frame_) {
    ++hist.streak;
  } else if (hist.lastMissFrame != frame_) {
    // Trace of an animation: the first miss after a gap sets the streak to 1 and gets a copy. A
    // new size in the next frame makes it 2 and not stable, so no copy is made. When the size
    // repeats a frame later the streak is 3 but stable, and a copy is made. Further misses within
    // one frame leave the streak alone.
    hist.streak = 1;
  }
  hist.lastMissFrame = frame_;
  hist.w = w;
  hist.h = h;
  if (hist.streak >= kAnimatingStreak && !stable) return nullptr;

  Tex t;
  if (!nine && UniformRows(img)) {
    // Made directly at its drawn size, a band of rows at a time: no full-size staging copy.
    const std::vector<std::uint32_t> rows = RowColours(img, h, &t.opaque);
    t.tex = MakeTexture(nullptr, w, h);
    constexpr int kBand = 32;
    std::vector<std::uint32_t> band(std::size_t(w) * kBand);
    for (int y = 0; t.tex && y < h; y += kBand) {
      const int n = std::min(kBand, h - y);
      // Repeats each row's colour across the full width, filling only the first n rows of the
      // band; the upload below passes the same n.
      for (int i = 0; i < n; ++i)
        std::fill_n(band.begin() + std::ptrdiff_t(i) * w, w, rows[std::size_t(y + i)]);
      const SDL_Rect r{0, y, w, n};
      SDL_UpdateTexture(t.tex, &r, band.data(), w * 4);
    }
  } else if (keep && !img.name.empty() && kRasterThreads && (soft_.px || !repeatable_)) {
    // Named sprites never change their pixels, so a worker may read them meanwhile. On a GPU
    // the frame that asks scales the source there; only a window, whose frames follow the
    // clock anyway, does this without a soft target.
    StartRaster(key, *keep, w, h, nine, borderScale);
    // The caller scales from the source in this frame. The copy is picked up by TakeRaster in a
    // later frame, or by FinishRasters if the size is not asked for again.
    return nullptr;
  } else {
    std::vector<std::uint8_t> rgba = RasterizeSprite(img, w, h, nine, borderScale);
    t.tex = MakeTexture(ToArgbInPlace(rgba, &t.opaque), w, h);
  }
  // Nothing is cached on failure, so a later frame may try again.
  if (!t.tex) return nullptr;
  t.w = w;
  t.h = h;
  ++stats_.spriteRasters;
  return sized_.Insert(key, t, frame_);
}

// Starts a job that resamples the sprite, and records it under key. Creating and locking the
// texture happens here on the calling thread. The job body makes no SDL call: it either writes
// into memory obtained here or leaves its bytes in the result for InstallRaster to upload.
void SdlDrawer::StartRaster(const SpriteKey& key, const Sprite& sprite, int w, int h, bool nine,
                            float borderScale) {
  PendingRaster p;
  p.tex.w = w;
  p.tex.h = h;
  p.frame = frame_;
  p.result = std::make_shared<RasterResult>();
  std::uint8_t* out = nullptr;
  int pitch = w * 4;
  if (soft_.px) {
    // The software renderer's texture memory itself: the worker writes the copy in place.
    p.tex.tex = MakeTexture(nullptr, w, h);
    void* pixels = nullptr;
    if (!p.tex.tex || SDL_LockTexture(p.tex.tex, nullptr, &pixels, &pitch) != 0) {
      if (p.tex.tex) SDL_DestroyTexture(p.tex.tex);
      return;  // drawn scaled from the source, as a size too large for a texture is
    }
    // Unlocked at once although the worker goes on using the pointer: on the software renderer it
    // is the texture's own memory. The texture must therefore not be destroyed before the job has
    // been waited for, a rule both FinishRasters and InstallRaster keep.
    SDL_UnlockTexture(p.tex.tex);
    out = static_cast<std::uint8_t*>(pixels);
  }
  if (!jobs_) jobs_ = std::make_unique<RasterJobs>(2);
  // The captures are copies, because the reference parameters and the local p are gone or moved by
  // the time the job runs. The shared result belongs to both sides, so it lives until the later of
  // the two lets go.
  p.job = jobs_->Submit([sprite, w, h, nine, borderScale, out, pitch, result = p.result] {
    std::vector<std::uint8_t> rgba = RasterizeSprite(*sprite, w, h, nine, borderScale);
    if (!out) {  // a GPU texture: uploaded from here by the frame that takes it
      ToArgbInPlace(rgba, &result->opaque);
      result->argb = std::move(rgba);
      return;
    }
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
      bool row = true;
      // pitch is in bytes and may be more than w * 4, so each row is placed by itself. A single
      // run over the whole picture would drift as soon as the rows were padded.
      ToArgbInto(rgba.data() + std::size_t(y) * std::size_t(w) * 4, std::size_t(w),
                 reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t(y) * pitch), &row);
      opaque = opaque && row;
    }
    result->opaque = opaque;
  });
  // SizedTexture gets here only when TakeRaster has left no entry for this key, so the emplace
  // does not meet an existing job whose texture would be lost.
  rasters_.emplace(key, std::move(p));
}

SdlDrawer::Tex* SdlDrawer::InstallRaster(const SpriteKey& key, PendingRaster& p) {
  // The result's fields are written by the worker, so neither opaque nor argb may be read before
  // this wait. In a repeatable drawer this is where a frame may block until the copy is ready.
  jobs_->Wait(*p.job);
  Tex t = p.tex;
  t.opaque = p.result->opaque;
  if (!t.tex) {
    // No texture yet means that the job ran without a soft target, so its bytes are uploaded now.
    // They are released right after, whether or not the texture could be made.
    t.tex = MakeTexture(reinterpret_cast<const std::uint32_t*>(p.result->argb.data()), t.w, t.h);
    p.result->argb = {};
    if (!t.tex) return nullptr;
  }
  ++stats_.spriteRasters;
  return sized_.Insert(key, t, frame_);
}

// Three outcomes: a texture; null with *pending true while the job is not to be taken yet; or null
// with *pending false when there is no job or its upload failed. A repeatable drawer takes the
// copy in the next frame that asks, waiting if need be, so its output does not depend on timing.
// Otherwise the copy is taken once the worker is done.
SdlDrawer::Tex* SdlDrawer::TakeRaster(const SpriteKey& key, bool* pending) {
  *pending = false;
  auto it = rasters_.find(key);
  if (it == rasters_.end()) return nullptr;
  PendingRaster& p = it->second;
  // Never in the frame that asked, so that frame looks the same however fast the worker is.
  if (frame_ == p.frame || (!repeatable_ && !RasterJobs::Done(*p.job))) {
    *pending = true;
    return nullptr;
  }
  Tex* t = InstallRaster(key, p);
  // Erased after the install, because p refers to the entry inside the map.
  rasters_.erase(it);
  return t;
}

// With all set, it waits for each job and throws the copies away, as ReleaseTextures needs.
// Without it, it moves finished jobs into the sized cache and leaves the rest running.
void SdlDrawer::FinishRasters(bool all) {
  for (auto it = rasters_.begin(); it != rasters_.end();) {
    PendingRaster& p = it->second;
    // Finished ones not drawn since (their size moved on) join the cache; a repeatable drawer
    // takes only those a frame old, as it would have waited for them there.
    if (!all && !(RasterJobs::Done(*p.job) && (!repeatable_ || frame_ > p.frame))) {
      ++it;
      continue;
    }
    if (all) {
      // The worker may be writing into this texture's memory, so the wait has to come before the
      // texture is destroyed.
      jobs_->Wait(*p.job);
      if (p.tex.tex) SDL_DestroyTexture(p.tex.tex);
    } else {  // not asked for again yet: cached like any copy, and aged out if never drawn
      InstallRaster(it->first, p);
    }
    it = rasters_.erase(it);
  }
}

bool SdlDrawer::OpaqueImage(const ImageData& img) {
  // The answer is remembered by uid and not checked again, so different pixels under the same uid
  // would keep the old answer. The same holds for the other caches keyed by uid.
  if (auto it = opaque_.find(img.uid); it != opaque_.end()) return it->second;
  if (opaque_.size() > 1024) opaque_.clear();
  bool opaque = true;
  // Starts at the first alpha byte and steps one pixel at a time, ending at the first value below
  // 255. An opaque picture is read in full, which is why the result is cached.
  for (std::size_t i = 3; opaque && i < img.rgba.size(); i += 4) opaque = img.rgba[i] == 255;
  return opaque_.emplace(img.uid, opaque).first->second;
}

bool SdlDrawer::UniformRowsOf(const ImageData& img) {
  if (auto it = uniformRows_.find(img.uid); it != uniformRows_.end()) return it->second;
  if (uniformRows_.size() > 1024) uniformRows_.clear();
  return uniformRows_.emplace(img.uid, UniformRows(img)).first->second;
}

// Keeps one height per image, so drawing the same gradient at two heights in turn recomputes it
// each time. The returned reference is overwritten by such a call, and may be removed by the sweep
// in EndFrame; use it at once.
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

bool SdlDrawer::SoftImage(const ImageData& img, soft::ConstPixels* px) const {
  // The r, g, b, a bytes read as one word give 0xAABBGGRR on a little-endian machine, which is not
  // the ARGB order of the drawer's textures. The extra true in *px sets these pixels apart from
  // the ones SoftSource hands out. On other byte orders the caller falls back to textures.
  if (!soft_.px || std::endian::native != std::endian::little) return false;
  *px = {reinterpret_cast<const std::uint32_t*>(img.rgba.data()), img.width, img.width, img.height,
         true};
  return true;
}

// Returns a copy with the tint multiplied into its pixels, or null when the caller should use
// colour modulation instead. *pending is set when the tint merely has not held long enough. Copies
// are limited to a quarter of the screen: at 1280x720, a sprite above 230,400 pixels is not baked.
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
  // Trace for a tint first seen in frame 10: run is 0, then 1 in frame 11, both pending; in frame
  // 12 it is 2, and 2 + 1 reaches the three frames needed. A frame without the tint sets the run
  // back to 0.
  if (seen->second.run + 1 < kSteadyTintFrames) {
    *pending = true;
    return nullptr;
  }
  if ((maxTexW_ > 0 && w > maxTexW_) || (maxTexH_ > 0 && h > maxTexH_)) return nullptr;
  // Works on a copy even at the original size, because the tint is multiplied in below and the
  // decoded picture must stay as it is.
  std::vector<std::uint8_t> rgba = (w == img.width && h == img.height && !nine)
                                       ? img.rgba
                                       : RasterizeSprite(img, w, h, nine, borderScale);
  const unsigned tr = tint >> 24, tg = (tint >> 16) & 255, tb = (tint >> 8) & 255, ta = tint & 255;
  // Adding 127 before dividing by 255 rounds to nearest: 200 * 128 = 25600 gives 100. A multiplier
  // of 255 leaves a value unchanged. Colour and alpha are scaled separately, as the blend mode
  // expects colours that are not premultiplied.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    rgba[i] = std::uint8_t((rgba[i] * tr + 127) / 255);
    rgba[i + 1] = std::uint8_t((rgba[i + 1] * tg + 127) / 255);
    rgba[i + 2] = std::uint8_t((rgba[i + 2] * tb + 127) / 255);
    rgba[i + 3] = std::uint8_t((rgba[i + 3] * ta + 127) / 255);
  }
  Tex t;
  const auto argb = ToArgb(rgba.data(), std::size_t(w) * std::size_t(h), &t.opaque);
  t.tex = MakeTexture(argb.data(), w, h);
  if (!t.tex) return nullptr;
  t.w = w;
  t.h = h;
  ++stats_.spriteRasters;
  // A run that is still going was last seen in this frame or the one before, so it passes the test
  // below and keeps its count.
  if (tintSeen_.size() > 4096) {  // forget tints not drawn lately (fades leave many behind)
    for (auto it = tintSeen_.begin(); it != tintSeen_.end();)
      it = it->second.last + 2 < frame_ ? tintSeen_.erase(it) : std::next(it);
  }
  return sized_.Insert(key, t, frame_);
}

// False means that the command shows nothing and is skipped altogether. True with culled_ set
// means that it lies outside the region being redrawn: the command still goes through its cache
// lookups, but the drawing helpers return early. clip_ holds the command's own clip, rendererClip_
// that clip cut down to the region.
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
        // Without the lookups, a sprite outside the redrawn region would look unused and age out
        // of the caches while still on screen.
        culled_ = true;  // kept for the caches' sake, drawn nowhere
        return true;
      }
      want[0] = x0;
      want[1] = y0;
      want[2] = x1 - x0;
      want[3] = y1 - y0;
    } else {
      // A command without a clip still has to stay inside the region, or it would paint over
      // pixels that this pass has not cleared.
      std::memcpy(want, region_, sizeof want);
      on = true;
    }
  }
  // rendererClip_ and rendererClipOn_ mirror the state of the SDL renderer, so calls that would
  // change nothing are left out. SoftClip reads the mirror too; code that sets the SDL clip
  // directly must update both, as DrawPass does.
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

// Gives direct access to a texture's pixels together with its modulation and blend mode. It
// returns false without a soft target, for a texture that is not ARGB streaming, or for another
// blend mode; the caller then goes through SDL and must not use the outputs, which may be only
// partly filled.
bool SdlDrawer::SoftSource(SDL_Texture* tex, soft::ConstPixels* px, soft::Mod* mod, bool* blend) {
  if (!soft_.px) return false;
  Uint32 format = 0;
  int access = 0, w = 0, h = 0;
  if (SDL_QueryTexture(tex, &format, &access, &w, &h) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
      access != SDL_TEXTUREACCESS_STREAMING)
    return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
  // The software renderer's lock hands out the texture's own surface; unlocking copies nothing.
  SDL_UnlockTexture(tex);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(tex, &mode);
  if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_NONE) return false;
  SDL_GetTextureColorMod(tex, &mod->r, &mod->g, &mod->b);
  SDL_GetTextureAlphaMod(tex, &mod->a);
  *blend = mode == SDL_BLENDMODE_BLEND;
  *px = {static_cast<const std::uint32_t*>(pixels), pitch / 4, w, h};
  return true;
}

soft::Box SdlDrawer::SoftClip() const {
  if (rendererClipOn_)
    return {rendererClip_[0], rendererClip_[1], rendererClip_[2], rendererClip_[3]};
  return {0, 0, soft_.w, soft_.h};
}

// SDL keeps draw calls in a queue, while the soft routines write to the surface immediately.
// Anything queued has to be rendered before such a write, or an older command would end up on top
// of a newer one. Each SDL draw in these helpers sets queued_ for this reason.
void SdlDrawer::SoftSync() {
  if (!queued_) return;
  SDL_RenderFlush(renderer_);
  queued_ = false;
}

void SdlDrawer::Blit(SDL_Texture* tex, const SDL_Rect* src, const SDL_Rect* dst) {
  if (culled_) return;
  soft::ConstPixels px;
  soft::Mod mod;
  bool blend = true;
  if (SoftSource(tex, &px, &mod, &blend)) {
    const soft::Box from =
        src ? soft::Box{src->x, src->y, src->w, src->h} : soft::Box{0, 0, px.w, px.h};
    // soft::Copy takes a position but no target size, so a copy whose sizes differ has to go
    // through the scaling path.
    if (from.w != dst->w || from.h != dst->h) {
      const SDL_FRect scaled{float(dst->x), float(dst->y), float(dst->w), float(dst->h)};
      BlitScaled(tex, src, &scaled);
      return;
    }
    SoftSync();
    soft::Copy(soft_, SoftClip(), px, from, dst->x, dst->y, mod, blend);
    return;
  }
  SDL_RenderCopy(renderer_, tex, src, dst);
  queued_ = true;
}

// Sets regionCut_ when a scaled copy is partly inside and partly outside the region. Only the part
// visible on screen and within the clip counts. With a region of x 100..200, a copy at 150..250 is
// cut, one at 110..190 is not, and one at 300..400 does not touch it.
void SdlDrawer::NoteScaledCut(const SDL_FRect* dst) {
  if (region_[2] > 0) {
    // Cutting a scaled copy at a region's edge moves its samples: the frame must be drawn whole.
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
    // The edges are rounded outwards, so a copy that covers just a fraction of a pixel beyond the
    // region counts as cut.
    const bool inside = std::floor(x0) >= rx0 && std::floor(y0) >= ry0 && std::ceil(x1) <= rx1 &&
                        std::ceil(y1) <= ry1;
    if (x1 > x0 && y1 > y0 && touches && !inside) regionCut_ = true;
  }
}

void SdlDrawer::BlitScaled(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect* dst) {
  if (culled_) return;
  NoteScaledCut(dst);
  soft::ConstPixels px;
  soft::Mod mod;
  bool blend = true;
  if (SoftSource(tex, &px, &mod, &blend)) {
    SoftSync();
    const soft::Box from =
        src ? soft::Box{src->x, src->y, src->w, src->h} : soft::Box{0, 0, px.w, px.h};
    soft::CopyScaled(soft_, SoftClip(), px, from, dst->x, dst->y, dst->x + dst->w, dst->y + dst->h,
                     mod, blend, softScratch_);
    return;
  }
  SDL_RenderCopyF(renderer_, tex, src, dst);
  queued_ = true;
}

void SdlDrawer::Fill(const SDL_Rect* r) {
  if (culled_) return;
  if (soft_.px) {
    Uint8 red = 0, green = 0, blue = 0, alpha = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    // Colour and blend mode are read back from the renderer, so callers set them through SDL in
    // the same way whichever path does the filling.
    SDL_GetRenderDrawColor(renderer_, &red, &green, &blue, &alpha);
    SDL_GetRenderDrawBlendMode(renderer_, &mode);
    if (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_NONE) {
      SoftSync();
      soft::Fill(soft_, SoftClip(), {r->x, r->y, r->w, r->h}, red, green, blue, alpha,
                 mode == SDL_BLENDMODE_BLEND);
      return;
    }
  }
  SDL_RenderFillRect(renderer_, r);
  queued_ = true;
}

// Overwrites the region, or the whole target when region is null, with the current draw colour.
// The soft path passes the full surface as clip, so a clip left over from a command cannot narrow
// it, and alpha is forced to 255 without blending.
void SdlDrawer::Clear(const SDL_Rect* region) {
  if (soft_.px) {
    Uint8 red = 0, green = 0, blue = 0, alpha = 255;
    SDL_GetRenderDrawColor(renderer_, &red, &green, &blue, &alpha);
    SoftSync();
    const soft::Box all{0, 0, soft_.w, soft_.h};
    soft::Fill(soft_, all, region ? soft::Box{region->x, region->y, region->w, region->h} : all,
               red, green, blue, 255, false);
    return;
  }
  if (region)
    SDL_RenderFillRect(renderer_, region);
  else
    SDL_RenderClear(renderer_);
  queued_ = true;
}

void SdlDrawer::Draw(const DrawList& list, int width, int height) {
  BeginFrame(list, width, height);
  DrawPass(list, width, height, nullptr);
  EndFrame();
}

// Redraws just the given rectangles, which must not overlap or translucent commands would be
// blended twice there. Returns false when a scaled copy crossed a region's edge; the whole screen
// has then been redrawn in the same frame, so the caller must treat all of it as changed.
bool SdlDrawer::DrawRegions(const DrawList& list, int width, int height, const SDL_Rect* rects,
                            int n) {
  BeginFrame(list, width, height);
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
  // At 1280x720 this allows pre-sized copies up to 3,686,400 pixels, four screens. The floor of 1
  // Mi pixels keeps small windows from refusing ordinary sprites.
  maxSizedPixels_ = std::max(1LL << 20, 4LL * width * height);
  screenPixels_ = static_cast<long long>(width) * height;
  view_[0] = 0;
  view_[1] = 0;
  view_[2] = width;
  view_[3] = height;
  // One flag per command, cleared here and set by DrawSprite for commands that may look different
  // next time without having changed. Damage reads them afterwards, matched by index to the list
  // drawn here.
  unsettled_.assign(list.cmds.size(), 0);
  soft_ = {};
  SDL_Surface* t = softTarget_;
  // Direct drawing needs the software renderer, no separate render target, a surface that needs no
  // locking, one of two 32-bit formats and room for the whole frame. If a condition fails, soft_
  // stays empty and the frame is drawn through SDL.
  if (t && softRenderer_ && !SDL_GetRenderTarget(renderer_) && !SDL_MUSTLOCK(t) && t->pixels &&
      (t->format->format == SDL_PIXELFORMAT_ARGB8888 ||
       t->format->format == SDL_PIXELFORMAT_RGB888) &&
      t->w >= width && t->h >= height) {
    soft_ = {static_cast<std::uint32_t*>(t->pixels), t->pitch / 4, width, height};
  }
  // Whatever the renderer still holds is drawn before the drawer's own writes.
  if (soft_.px) SDL_RenderFlush(renderer_);
  queued_ = false;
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
    // A region width of 0 is how ApplyClip and NoteScaledCut recognise a full pass, so the other
    // two entries of region_ may keep old values.
    region_[2] = region_[3] = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    rendererClipOn_ = false;
  }
  clipOn_ = false;
  culled_ = false;

  // The screen is opaque: clear and camera background ignore alpha.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_Rect vp{0, 0, width, height};
  if (list.viewport.w > 0 && list.viewport.h > 0) {
    const int x0 = Round(list.viewport.x), y0 = Round(list.viewport.y);
    vp = {x0, y0, Round(list.viewport.x + list.viewport.w) - x0,
          Round(list.viewport.y + list.viewport.h) - y0};
  }
  const bool bars =
      letterboxed_ || vp.x > 0 || vp.y > 0 || vp.x + vp.w < width || vp.y + vp.h < height;
  // A clear ignores the clip rectangle: a region is filled instead.
  auto clear = [&] { Clear(region); };
  if (bars) {
    SDL_SetRenderDrawColor(renderer_, ToByte(list.clear.r), ToByte(list.clear.g),
                           ToByte(list.clear.b), 255);
    clear();
  }
  // Must be set before the calls below, because Fill and Clear take their colour from the
  // renderer.
  SDL_SetRenderDrawColor(renderer_, ToByte(list.background.r), ToByte(list.background.g),
                         ToByte(list.background.b), 255);
  if (bars) {
    Fill(&vp);
  } else {
    clear();  // the viewport hides the whole clear: one pass instead of two
  }

  for (std::size_t i = 0; i < list.cmds.size(); ++i) {
    const DrawCmd& cmd = list.cmds[i];
    cmdIndex_ = i;
    // Written as !(a > 0) so that a NaN alpha is skipped as well. Bounds starts with the same
    // test; the two must stay alike, or Damage would report areas that differ from what is drawn
    // here.
    if (!(cmd.color.a > 0) || !Sane(cmd.dst) || (cmd.clip && !Sane(cmd.clipRect))) continue;
    if (!ApplyClip(cmd)) continue;
    switch (cmd.kind) {
      case DrawCmd::Kind::Sprite:
        // ValidImage looks at the pixel buffer, so EnsurePixels has to run before it. A sprite
        // that still has no valid pixels is drawn as a plain rectangle in the command's colour,
        // with its fill applied.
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
  // The order matters: queued draws are finished before textures are destroyed, and finished
  // worker copies join the cache before trimming, so they count towards its budget. SIZE_MAX means
  // that sprite and source textures have no limit on their number, just on bytes.
  SoftSync();
  FinishRasters(false);
  sized_.Trim(limits_.spriteBytes, SIZE_MAX, frame_, limits_.idleFrames);
  sources_.Trim(limits_.sourceBytes, SIZE_MAX, frame_, limits_.sourceIdleFrames);
  texts_.Trim(limits_.textBytes, limits_.textEntries, frame_, limits_.idleFrames);
  // These two maps hold no textures, so sweeping them once in 256 frames is enough. An entry may
  // therefore outlive idleFrames by up to 255 frames.
  if (frame_ % 256 == 0) {
    std::erase_if(rows_, [this](const auto& kv) {
      return kv.second.lastFrame + std::uint64_t(limits_.idleFrames) < frame_;
    });
    std::erase_if(history_, [this](const auto& kv) {
      return kv.second.lastMissFrame + std::uint64_t(limits_.idleFrames) < frame_;
    });
  }
  // These entries own their texture through a plain pointer, so it has to be destroyed before the
  // entry is erased.
  std::erase_if(frames_, [this](auto& kv) {
    if (kv.second.lastFrame + std::uint64_t(limits_.idleFrames) >= frame_) return false;
    if (kv.second.tex) SDL_DestroyTexture(kv.second.tex);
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
    // A horizontal fill grows from the left and a vertical one from the bottom. For y 10..110 with
    // amount 0.25, y0 becomes 110 - 25 = 85.
    if (fill == FillMethod::Horizontal) x1 = x0 + Round(float(x1 - x0) * amount);
    if (fill == FillMethod::Vertical) y0 = y1 - Round(float(y1 - y0) * amount);
  }
  if (x1 <= x0 || y1 <= y0) return;
  const std::uint8_t a = ToByte(c.a);
  if (a == 0) return;
  SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, ToByte(c.r), ToByte(c.g), ToByte(c.b), a);
  const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
  Fill(&rect);
}

// Tries the cheapest way first: DrawFrame for hollow nine-sliced frames, DrawFromPixels when
// writing to the surface directly, then a baked or pre-sized texture, and last a scaled copy from
// the source. Each earlier step reports whether it handled the command; drawing after a true
// result would blend the sprite twice.
void SdlDrawer::DrawSprite(const DrawCmd& cmd, int width, int height) {
  const ImageData& img = *cmd.sprite;
  const bool filled = cmd.fillMethod != FillMethod::None;
  // A partly filled sprite is stretched as a whole even if it has borders. A nine-sliced one
  // ignores preserveAspect, since its borders adapt to whatever shape the rectangle has.
  const bool nine = img.sliced() && !filled;
  const PixelRect d = cmd.preserveAspect && !nine ? FitAspect(img, cmd.dst) : cmd.dst;
  const int x0 = Round(d.x), y0 = Round(d.y), x1 = Round(d.x + d.w), y1 = Round(d.y + d.h);
  const int pw = x1 - x0, ph = y1 - y0;
  if (pw <= 0 || ph <= 0 || x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height) return;
  const float amount = filled ? std::clamp(cmd.fillAmount, 0.0f, 1.0f) : 1.0f;
  if (amount <= 0) return;

  const std::uint8_t a = ToByte(cmd.color.a);
  auto prepare = [&](const Tex& t) {
    SDL_SetTextureColorMod(t.tex, ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b));
    SDL_SetTextureAlphaMod(t.tex, a);
    // Opaque pixels at full alpha need no blending: a plain copy is several times cheaper.
    SDL_SetTextureBlendMode(t.tex, t.opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  };

  const float borderScale = cmd.borderScale > 0 ? cmd.borderScale : 1.0f;
  // The software renderer blends a colour-modulated copy about ten times slower than a plain
  // one, so a tint that stays put is baked into its cached copy.
  const std::uint32_t tint = std::uint32_t(ToByte(cmd.color.r)) << 24 |
                             std::uint32_t(ToByte(cmd.color.g)) << 16 |
                             std::uint32_t(ToByte(cmd.color.b)) << 8 | a;
  if (nine && DrawFrame(cmd, x0, y0, pw, ph, borderScale, tint)) return;
  if (soft_.px && DrawFromPixels(cmd, x0, y0, pw, ph, nine, borderScale)) return;
  bool pending = false;
  // The drawer's own loops modulate as cheaply as they copy: nothing to bake for them.
  Tex* baked = tint != 0xffffffffu && !soft_.px
                   ? TintedTexture(img, pw, ph, nine, borderScale, tint, &pending)
                   : nullptr;
  // While the tint is being counted the command itself does not change, so without this flag
  // Damage would leave it out and its run of frames would be broken.
  if (pending && cmdIndex_ < unsettled_.size()) unsettled_[cmdIndex_] = 1;
  if (Tex* t = baked ? baked : SizedTexture(img, pw, ph, nine, borderScale, &cmd.sprite);
      t && t->tex) {
    if (baked) {
      // The tint is already in the pixels; leaving modulation on would apply it a second time.
      SDL_SetTextureColorMod(t->tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(t->tex, 255);
      SDL_SetTextureBlendMode(t->tex, t->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    } else {
      prepare(*t);
    }
    SDL_Rect src{0, 0, pw, ph}, dst{x0, y0, pw, ph};
    if (!filled && !nine && DrawAroundHole(img, *t, x0, y0, pw, ph)) return;
    if (cmd.fillMethod == FillMethod::Horizontal) {
      src.w = dst.w = Round(float(pw) * amount);
    } else if (cmd.fillMethod == FillMethod::Vertical) {
      // For a height of 100 and amount 0.3, the lowest 30 rows are copied: src.y = 70, and dst.y
      // lies 30 above the bottom edge. The copy keeps its scale, so the fill uncovers the picture
      // instead of squeezing it.
      src.h = dst.h = Round(float(ph) * amount);
      src.y = ph - src.h;
      dst.y = y1 - src.h;
    }
    if (src.w > 0 && src.h > 0) Blit(t->tex, &src, &dst);
    return;
  }

  // Size animating (or too large to pre-size, or its copy still being made): scaled from the
  // source, which the drawer's own loops read straight from the decoded pixels.
  soft::ConstPixels image;
  const bool fromImage = SoftImage(img, &image);
  Tex* s = fromImage ? nullptr : SourceTexture(img);
  if (!fromImage && (!s || !s->tex)) return;
  ++stats_.directDraws;
  // Marks the command for redrawing even if it stays the same, so that a later frame can replace
  // this scaled version with a properly resampled copy.
  if (cmdIndex_ < unsettled_.size()) unsettled_[cmdIndex_] = 1;
  if (s) prepare(*s);
  const soft::Mod mod{ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b), a};
  auto scaled = [&](const SDL_Rect& src, const SDL_FRect& dst) {
    if (!fromImage) {
      BlitScaled(s->tex, &src, &dst);
    } else if (!culled_) {
      // This path does not go through BlitScaled, so the culled test, the note about cut regions
      // and the flush are repeated here. Leaving out the note would let DrawRegions accept a
      // region with shifted samples.
      NoteScaledCut(&dst);
      SoftSync();
      soft::CopyScaled(soft_, SoftClip(), image, {src.x, src.y, src.w, src.h}, dst.x, dst.y,
                       dst.x + dst.w, dst.y + dst.h, mod, true, softScratch_);
    }
  };
  if (nine) {
    const NineSlice n =
        LayoutNineSlice(img, PixelRect{float(x0), float(y0), float(pw), float(ph)}, borderScale);
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        // Each pair from the layout is a start and a length. The source is rounded to whole
        // pixels, while the destination stays fractional for the scaled copy.
        SDL_Rect src{Round(n.srcX[col][0]), Round(n.srcY[row][0]), Round(n.srcX[col][1]),
                     Round(n.srcY[row][1])};
        SDL_FRect dst{n.dstX[col][0], n.dstY[row][0], n.dstX[col][1], n.dstY[row][1]};
        if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0 && CropToView(src, dst, View())) {
          scaled(src, dst);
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
    scaled(src, dst);
  }
}

// Finds a fully transparent box around the picture's centre, once per image. Pictures under 64
// pixels on a side, or with ink at the centre, get an empty Hole, which is cached as well so that
// the search is not repeated.
const SdlDrawer::Hole& SdlDrawer::HoleOf(const ImageData& img) {
  if (auto it = holes_.find(img.uid); it != holes_.end()) return it->second;
  if (holes_.size() > 1024) holes_.clear();
  Hole h;
  const int w = img.width, ht = img.height;
  auto alpha = [&](int x, int y) { return img.rgba[(std::size_t(y) * w + x) * 4 + 3]; };
  if (w >= 64 && ht >= 64 && alpha(w / 2, ht / 2) == 0) {
    // The transparent run through the centre, across and down; then check the whole box.
    int x0 = w / 2, x1 = w / 2 + 1, y0 = ht / 2, y1 = ht / 2 + 1;
    while (x0 > 0 && alpha(x0 - 1, ht / 2) == 0) --x0;
    while (x1 < w && alpha(x1, ht / 2) == 0) ++x1;
    while (y0 > 0 && alpha(w / 2, y0 - 1) == 0) --y0;
    while (y1 < ht && alpha(w / 2, y1) == 0) ++y1;
    // A glow with rounded corners reaches into the box's corners: shrink it until clear.
    auto clear = [&](int a0, int b0, int a1, int b1) {
      for (int y = b0; y < b1; ++y)
        for (int x = a0; x < a1; ++x)
          if (alpha(x, y) != 0) return false;
      return true;
    };
    // Each round moves all four sides inwards by this step, at least 4 pixels and otherwise 1/32
    // of the shorter side: a 640x600 box shrinks by 18 per side. The search gives up once the box
    // covers less than a quarter of the picture, where skipping it would gain little.
    const int step = std::max(4, std::min(x1 - x0, y1 - y0) / 32);
    for (; 4LL * (x1 - x0) * (y1 - y0) >= static_cast<long long>(w) * ht;
         x0 += step, y0 += step, x1 -= step, y1 -= step) {
      if (clear(x0, y0, x1, y1)) {
        h = {x0, y0, x1, y1};
        break;
      }
    }
  }
  return holes_.emplace(img.uid, h).first->second;
}

bool SdlDrawer::HoleParts(const ImageData& img, int pw, int ph, SDL_Rect parts[4]) {
  // Blending fully transparent pixels changes nothing: a frame-like sprite (the warning
  // border) is drawn as its four edges, not as a full-screen blend.
  const Hole& h = HoleOf(img);
  if (h.x1 <= h.x0) return false;
  const double sx = double(pw) / img.width, sy = double(ph) / img.height;
  // Resampling spreads an edge pixel over about one source pixel: keep clear of that.
  const int margin = 2 + int(std::ceil(std::max(1 / sx, 1 / sy)));
  // The hole is scaled to the drawn size and then made smaller by the margin. For a 200x200
  // picture with a hole at 50..150, drawn at 400x400, the scale is 2 and the margin 2 + 1 = 3, so
  // the skipped part is 103..297 instead of 100..300.
  const int hx0 = int(std::ceil(h.x0 * sx)) + margin, hx1 = int(std::floor(h.x1 * sx)) - margin;
  const int hy0 = int(std::ceil(h.y0 * sy)) + margin, hy1 = int(std::floor(h.y1 * sy)) - margin;
  if (hx1 <= hx0 || hy1 <= hy0) return false;
  // Top and bottom take the full width, left and right just the height between them. The four
  // parts must not overlap, since translucent pixels in a shared corner would be blended twice.
  parts[0] = {0, 0, pw, hy0};
  parts[1] = {0, hy1, pw, ph - hy1};
  parts[2] = {0, hy0, hx0, hy1 - hy0};
  parts[3] = {hx1, hy0, pw - hx1, hy1 - hy0};
  ++stats_.holeDraws;
  return true;
}

bool SdlDrawer::DrawAroundHole(const ImageData& img, const Tex& t, int x0, int y0, int pw, int ph) {
  SDL_Rect parts[4];
  if (!HoleParts(img, pw, ph, parts)) return false;
  for (const SDL_Rect& src : parts) {
    if (src.w <= 0 || src.h <= 0) continue;
    const SDL_Rect dst{x0 + src.x, y0 + src.y, src.w, src.h};
    Blit(t.tex, &src, &dst);
  }
  return true;
}

// Handles two cases without a texture: a sprite drawn at its own size, and a picture whose rows
// are each one colour. True means that the command is done, even when its fill or the culling left
// nothing to draw; false sends DrawSprite on to its texture paths.
bool SdlDrawer::DrawFromPixels(const DrawCmd& cmd, int x0, int y0, int pw, int ph, bool nine,
                               float borderScale) {
  const ImageData& img = *cmd.sprite;
  soft::ConstPixels image;
  if (!SoftImage(img, &image)) return false;
  const bool filled = cmd.fillMethod != FillMethod::None;
  const float amount = filled ? std::clamp(cmd.fillAmount, 0.0f, 1.0f) : 1.0f;
  const soft::Mod mod{ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b),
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
    // At its own size: copied from the decoded pixels, with no texture of the same bytes.
    const bool blend = !(OpaqueImage(img) && mod.a == 255);
    SDL_Rect parts[4];
    // The hole is skipped only for a plain, unfilled copy. In the other cases there is one part,
    // which is the area shown by the fill.
    const int n = !filled && !nine && HoleParts(img, pw, ph, parts) ? 4 : 1;
    if (n == 1) parts[0] = shown;
    for (int i = 0; i < n; ++i) {
      const SDL_Rect& src = parts[i];
      if (src.w <= 0 || src.h <= 0 || culled_) continue;
      SoftSync();
      soft::Copy(soft_, SoftClip(), image, {src.x, src.y, src.w, src.h}, x0 + src.x, y0 + src.y,
                 mod, blend);
    }
    return true;
  }
  if (nine || !UniformRowsOf(img)) return false;
  // Each row one colour (a gradient): drawn as rows of colour, resampled to the drawn height.
  const std::vector<std::uint32_t>& rows = RowsOf(img, ph);
  // Tested after RowsOf, so that a gradient outside the redrawn region still has its cache entry
  // marked as used.
  if (culled_) return true;
  SoftSync();
  const soft::Box clip = SoftClip();
  // y counts rows of the full drawn height, so a vertical fill starts part of the way down the
  // gradient and shows its lower rows. rows has ph entries and shown never reaches beyond ph.
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    const std::uint32_t c = rows[std::size_t(y)];
    auto channel = [&](int shift, std::uint8_t m) {
      return std::uint8_t(((c >> shift) & 255u) * m / 255u);
    };
    const std::uint8_t alpha = channel(24, mod.a);
    soft::Fill(soft_, clip, {x0 + shown.x, y0 + y, shown.w, 1}, channel(16, mod.r),
               channel(8, mod.g), channel(0, mod.b), alpha, true);
  }
  return true;
}

// Tells whether a nine-sliced picture is hollow and has edges that do not vary along their length.
// DrawFrame may then repeat a short piece of each edge and leave the middle out. The corners are
// not looked at. The flag ok ends all loops at the first mismatch.
bool SdlDrawer::FrameLike(const ImageData& img) {
  if (auto it = frameLike_.find(img.uid); it != frameLike_.end()) return it->second;
  if (frameLike_.size() > 1024) frameLike_.clear();
  const int w = img.width, h = img.height;
  // The slices as LayoutNineSlice clamps them.
  const int l = std::clamp(img.border[0], 0, w), r = std::clamp(img.border[2], 0, w - l);
  // The order in border is left, bottom, right, top. The second border on each axis is limited to
  // what the first leaves, so the slices cannot overlap.
  const int t = std::clamp(img.border[3], 0, h), b = std::clamp(img.border[1], 0, h - t);
  auto px = [&](int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, &img.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4], 4);
    return v;
  };
  auto alpha = [&](int x, int y) {
    return img.rgba[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + 3];
  };
  // Without a middle there would be no column l or row t inside the edges to compare with, so such
  // pictures are refused before the loops.
  bool ok = w - l - r > 0 && h - t - b > 0;
  for (int y = t; ok && y < h - b; ++y)
    for (int x = l; ok && x < w - r; ++x) ok = alpha(x, y) == 0;
  // Top and bottom rows the same along the middle; left and right columns likewise.
  auto rows = [&](int from, int to) {
    for (int y = from; ok && y < to; ++y)
      for (int x = l; ok && x < w - r; ++x) ok = px(x, y) == px(l, y);
  };
  auto cols = [&](int from, int to) {
    for (int x = from; ok && x < to; ++x)
      for (int y = t; ok && y < h - b; ++y) ok = px(x, y) == px(x, t);
  };
  rows(0, t);
  rows(h - b, h);
  cols(0, l);
  cols(w - r, w);
  return frameLike_.emplace(img.uid, ok).first->second;
}

bool SdlDrawer::DrawFrame(const DrawCmd& cmd, int x0, int y0, int pw, int ph, float borderScale,
                          std::uint32_t tint) {
  const ImageData& img = *cmd.sprite;
  if (!FrameLike(img)) return false;
  // Corner sizes as the full-size raster rounds them; a frame no larger than its corners takes
  // the general path.
  auto corners = [&](int w, int h, int c[4]) {
    const NineSlice n = LayoutNineSlice(img, PixelRect{0, 0, float(w), float(h)}, borderScale);
    // The left corner ends where the middle column starts, and the right one is what remains from
    // the start of the third column. Width and height are passed in so that the same rule measures
    // both the drawn frame and its compact copy.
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
  // A frame 500 wide with corners of 20 has a middle of 460 but is rasterised just 20 + 64 + 20 =
  // 104 wide. Frames whose middles are both at least 64 long therefore share one copy whatever
  // their size.
  const int cw = l + std::min(mw, kRun) + r, ch = t + std::min(mh, kRun) + b;
  const SpriteKey key{img.uid, cw, ch, engine::BitCast<std::uint32_t>(borderScale) | 1u};
  // The tint is not part of this key: the untinted pixels are kept in rgba, and the texture is
  // filled again from them when the tint changes.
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
      // Starting with first = to and last = from makes the range empty until an inked line is
      // found. For an edge of rows 0..20 with ink in 6..9, the result is the half-open range
      // 6..10, so the blank rows are never blended.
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
    f.tex = SDL_CreateTexture(
        renderer_, SDL_PIXELFORMAT_ARGB8888,
        softRenderer_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, cw, ch);
    if (f.tex) SDL_SetTextureBlendMode(f.tex, SDL_BLENDMODE_BLEND);
    // Any value different from tint would do; the complement guarantees that the check below
    // uploads the pixels of a new copy.
    f.tint = ~tint;
    ++stats_.spriteRasters;
  }
  // The corners of the compact copy must round to the same sizes as those of the full frame, or
  // the pieces would not meet. If they differ, or the texture could not be made, the general path
  // draws the frame.
  if (!f.tex || f.l != l || f.r != r || f.t != t || f.b != b) return false;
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
    SDL_UpdateTexture(f.tex, nullptr, frameScratch_.data(), cw * 4);
    f.tint = tint;
  }
  // The tint is already multiplied into the uploaded pixels, so modulation has to stay neutral.
  SDL_SetTextureColorMod(f.tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(f.tex, 255);
  auto copy = [&](int sx, int sy, int w, int h, int dx, int dy) {
    if (w <= 0 || h <= 0) return;
    const SDL_Rect src{sx, sy, w, h}, dst{dx, dy, w, h};
    Blit(f.tex, &src, &dst);
  };
  copy(0, 0, l, t, x0, y0);
  copy(cw - r, 0, r, t, x0 + pw - r, y0);
  copy(0, ch - b, l, b, x0, y0 + ph - b);
  copy(cw - r, ch - b, r, b, x0 + pw - r, y0 + ph - b);
  const int runX = cw - l - r, runY = ch - t - b;
  const int(&s)[4][2] = f.span;
  // A middle of 460 with runs of 64 takes seven full pieces and a last one of 12. The last piece
  // is shortened, not scaled, which shows no seam because the edge does not vary along its length.
  for (int x = 0; x < mw; x += runX) {
    const int len = std::min(runX, mw - x);
    copy(l, s[0][0], len, s[0][1] - s[0][0], x0 + l + x, y0 + s[0][0]);
    // The span is counted from the top of the compact copy; adding ph - ch moves it to the same
    // distance from the bottom of the drawn frame. The right edge does the same with pw - cw.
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

// Appends the screen rectangles that a command can touch, cut to its clip and to the screen, or
// nothing when it is invisible. The geometry has to follow DrawSprite and DrawText: a rectangle
// that is too small would leave old pixels on screen. For text this may rasterise the texture,
// since its size is known only then.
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
  if (nine && x1 > x0 && y1 > y0 && FrameLike(img)) {
    // A frame puts no ink in its middle: its four edges, with room for resampling's spread.
    const float borderScale = cmd.borderScale > 0 ? cmd.borderScale : 1.0f;
    const int pw = x1 - x0, ph = y1 - y0;
    const NineSlice n = LayoutNineSlice(img, PixelRect{0, 0, float(pw), float(ph)}, borderScale);
    constexpr int kSpread = 4;
    const int l = int(std::lround(n.dstX[1][0])) + kSpread;
    const int r = pw - int(std::lround(n.dstX[2][0])) + kSpread;
    const int t = int(std::lround(n.dstY[1][0])) + kSpread;
    const int b = ph - int(std::lround(n.dstY[2][0])) + kSpread;
    // When the widened edges leave no middle, the code falls through to the full rectangle below.
    // Otherwise a large border costs four thin strips instead of the whole area it encloses.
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

// Works out which parts of the screen differ between two lists. True gives disjoint rectangles for
// DrawRegions, possibly none; false asks for a full redraw. before must be the list drawn last, as
// the unsettled flags belong to it.
bool SdlDrawer::Damage(const DrawList& now, const DrawList& before, int width, int height,
                       std::vector<SDL_Rect>& rects) {
  rects.clear();
  if (now.width != before.width || now.height != before.height || now.clear != before.clear ||
      now.viewport != before.viewport || now.background != before.background ||
      unsettled_.size() != before.cmds.size())
    return false;
  const std::size_t n = now.cmds.size(), m = before.cmds.size();
  // Same length: compared pair by pair. Otherwise what lies between the common head and tail.
  std::size_t head = 0, tail = 0;
  if (n == m) {
    for (std::size_t i = 0; i < n; ++i) {
      if (now.cmds[i] == before.cmds[i]) {
        // An unchanged command is drawn again only if its last version was provisional.
        if (unsettled_[i]) Bounds(now.cmds[i], width, height, rects);
      } else {
        // Both places count: the old one has to be uncovered and the new one painted.
        Bounds(before.cmds[i], width, height, rects);
        Bounds(now.cmds[i], width, height, rects);
      }
    }
  } else {
    while (head < std::min(n, m) && now.cmds[head] == before.cmds[head]) ++head;
    // The tail is limited to what the head left, so no command is matched twice. Going from A A to
    // A gives head 1 and tail 0, and the second A counts as removed. Going from A B C to A B X C
    // gives head 2 and tail 1, so only X is damaged.
    while (tail < std::min(n, m) - head && now.cmds[n - 1 - tail] == before.cmds[m - 1 - tail])
      ++tail;
    for (std::size_t i = 0; i < head; ++i)
      if (unsettled_[i]) Bounds(now.cmds[i], width, height, rects);
    for (std::size_t i = head; i < m - tail; ++i) Bounds(before.cmds[i], width, height, rects);
    for (std::size_t i = head; i < n - tail; ++i) Bounds(now.cmds[i], width, height, rects);
    for (std::size_t k = 0; k < tail; ++k)
      if (unsettled_[m - tail + k]) Bounds(now.cmds[n - tail + k], width, height, rects);
  }
  if (rects.size() > 64) return false;
  // Overlapping regions become their bounding box: each region is drawn once, so they must be
  // disjoint, and a command's whole rectangle stays within one region.
  auto overlap = [](const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  };
  auto unite = [](const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  };
  // A merged box may reach rectangles that were compared before it grew, so the search starts
  // again after each merge and ends when a full pass finds no overlap.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < rects.size() && !merged; ++j)
        if (overlap(rects[i], rects[j])) {
          rects[i] = unite(rects[i], rects[j]);
          rects.erase(rects.begin() + std::ptrdiff_t(j));
          merged = true;
        }
  }
  // Many small regions cost more in passes over the list than they save.
  if (rects.size() > 8) {
    SDL_Rect all = rects[0];
    for (const SDL_Rect& r : rects) all = unite(all, r);
    rects.erase(rects.begin() + 1, rects.end());
    rects[0] = all;
  }
  long long area = 0;
  for (const SDL_Rect& r : rects) area += static_cast<long long>(r.w) * r.h;
  // Regions are used only when they cover less than half the screen: at 1280x720, fewer than
  // 460,800 pixels. An empty list has area 0 and gives true, meaning that nothing needs drawing.
  return 2 * area < static_cast<long long>(width) * height;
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
  // Moving the origin back by 1 and adding 2 to the size leaves one pixel of margin on each side:
  // 0..640 becomes -1..641.
  return SDL_FRect{x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
}

// Returns the size of the laid-out text in whole pixels, or false without touching the outputs
// when no font is available. Colour is not part of the key, and neither is the box height, because
// the stored size is looked up without them.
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
  // The text goes last, after fields of fixed length, so two different requests cannot produce the
  // same key.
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
    // The alignment counts row by row through a 3x3 grid: 5 gives horizontal 2, right, and
    // vertical 1, middle.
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

// Finds or makes the texture for a text command and places it in *dst. Null means that there is
// nothing to draw, and *dst is then not set. Both DrawText and Bounds use it, so the damaged area
// and the drawn area agree.
SdlDrawer::Tex* SdlDrawer::TextTexture(const DrawCmd& cmd, SDL_Rect* dst) {
  if (cmd.text.empty() || !fonts_.available()) return nullptr;
  const int px = std::clamp(Round(cmd.fontSize), 0, 512);
  if (px <= 0) return nullptr;
  const int a = static_cast<int>(cmd.align);
  const int hAlign = a % 3, vAlign = a / 3;
  const int wrap = std::max(0, Round(cmd.dst.w));
  // Colour belongs in the key because it is rendered into the pixels, where markup can mix several
  // colours in one texture.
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
    if (r.w > 0) {
      nt.tex = MakeTexture(r.argb.data(), r.w, r.h);
      if (nt.tex) {
        nt.w = r.w;
        nt.h = r.h;
      }
    }
    ++stats_.textRasters;
    t = texts_.Insert(key, nt, frame_);  // an empty entry remembers "nothing to draw"
  }
  // The entry may be one that remembers an empty or failed raster, so finding it does not mean
  // that there is a texture.
  if (!t->tex) return nullptr;

  const float fx = hAlign == 0   ? cmd.dst.x
                   : hAlign == 1 ? cmd.dst.x + (cmd.dst.w - float(t->w)) * 0.5f
                                 : cmd.dst.x + cmd.dst.w - float(t->w);
  // The texture is placed by its own height, so text taller than its box sticks out evenly when
  // centred: 140 in a box of 100 starts 20 above it. Only the command's clip cuts it off.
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
  // Set at each draw, since commands that differ in alpha alone share this texture and the last
  // one's value would otherwise remain.
  SDL_SetTextureAlphaMod(t->tex, ToByte(cmd.color.a));
  Blit(t->tex, nullptr, &dst);
}

}  // namespace engine::sdl
