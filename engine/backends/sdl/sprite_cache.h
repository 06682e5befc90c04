// sprite_cache.h: sprites as the drawer copies them: full-size sources, copies at their drawn
// size (made on a worker where frames allow), steady tints baked in, gradients as rows of
// colour and sliced frames as small copies to tile.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/texture_cache.h"
#include "engine/image.h"
#include "engine/jobs.h"

namespace engine::sdl {

struct DrawerLimits;
struct DrawerStats;

class SpriteCache {
 public:
  SpriteCache(const TexMaker& make, const DrawerLimits& limits, DrawerStats& stats);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // A copy is made on a worker, and the frame that asked draws the sprite scaled from its
  // source instead. Repeatable: the copy is used from the next frame on, waited for if need
  // be; otherwise whenever it is ready.
  void SetRepeatable(bool on) { repeatable_ = on; }
  void SetJobPool(std::shared_ptr<JobPool> pool) { jobs_ = std::move(pool); }
  // The renderer scales every sprite from its full-size texture (or a halved copy of it, made
  // once) instead of the frame making a copy at each drawn size: for a GPU renderer on a page
  // with no worker threads. Textures are premultiplied, so filtering never bleeds clear pixels.
  void SetScaleOnGpu(bool on) { scaleOnGpu_ = on; }
  bool scaleOnGpu() const { return scaleOnGpu_; }
  void BeginFrame(std::uint64_t frame, int width, int height);
  void EndFrame();  // takes finished copies, trims
  void Release();   // every copy (and waits for those being made)

  Tex* Source(const ImageData& img);
  // On the GPU's route: the source, or the smallest of its halved copies still at least
  // w × h, so the renderer's filter never shrinks by more than half.
  Tex* Scalable(const ImageData& img, int w, int h);
  // The copy at w × h (nine: sliced with borders × borderScale); null while its size is
  // animating, too large, or being made. keep: the sprite, so a worker may read it.
  Tex* Sized(const ImageData& img, int w, int h, bool nine, float borderScale,
             const Sprite* keep = nullptr);
  // The copy with a steady RGBA tint baked in; null (and *pending when only because the tint
  // has not held long enough yet) otherwise.
  Tex* Tinted(const ImageData& img, int w, int h, bool nine, float borderScale, std::uint32_t tint,
              bool* pending);
  // Each of the h drawn rows' colour (ARGB) of a sprite whose rows are one colour each.
  const std::vector<std::uint32_t>& Rows(const ImageData& img, int h);

  // A frame's small copy: corners (l, t, r, b) and a short run of each edge, tinted.
  struct FrameCopy {
    std::vector<std::uint8_t> rgba;  // untinted, w × h
    Tex tex;
    int w = 0, h = 0;
    int l = 0, t = 0, r = 0, b = 0;  // corner sizes
    // Rows (top, bottom edge) or columns (left, right edge) of each edge that hold any ink.
    int span[4][2] = {};
    std::uint32_t tint = 0;  // applied to tex
    std::uint64_t lastFrame = 0;
  };
  // The copy of a frame drawn pw × ph; null when the frame is no larger than its corners.
  // shapeOnly: its corners and inked spans are wanted, not its pixels (tint ignored).
  const FrameCopy* Frame(const ImageData& img, int pw, int ph, float borderScale,
                         std::uint32_t tint, bool shapeOnly = false);

  std::size_t sizedCount() const { return sized_.order.size(); }

 private:
  struct Key {
    std::uint64_t uid;
    int w, h;
    std::uint32_t variant;             // nine-slice border scale bits, 0 for simple
    std::uint32_t tint = 0xffffffffu;  // RGBA baked into the pixels; all ones = none
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct U64Hash {
    std::size_t operator()(std::uint64_t v) const { return std::hash<std::uint64_t>()(v); }
  };
  struct SizeHistory {
    std::uint64_t lastMissFrame = 0;
    int streak = 0;
    int w = 0, h = 0;
  };
  struct TintRun {
    std::uint64_t last = 0;  // frame it was last drawn in
    int run = 0;             // frames in a row before that one
  };
  struct RowCache {
    std::vector<std::uint32_t> argb;
    int h = 0;
    std::uint64_t lastFrame = 0;
  };
  struct RasterResult {
    bool opaque = false;
    // The copy as 0xAARRGGBB: premultiplied for the compositor, straight for a texture.
    std::vector<std::uint32_t> argb;
  };
  struct PendingRaster {
    std::shared_ptr<JobPool::Job> job;
    int w = 0, h = 0;
    std::shared_ptr<RasterResult> result;
    std::uint64_t frame = 0;  // asked for in
  };

  Tex* TakeRaster(const Key& key, bool* pending);
  void StartRaster(const Key& key, const Sprite& sprite, int w, int h, bool nine,
                   float borderScale);
  Tex* InstallRaster(const Key& key, PendingRaster& p);
  void FinishRasters(bool all);

  const TexMaker& make_;
  const DrawerLimits& limits_;
  DrawerStats& stats_;
  std::uint64_t frame_ = 0;
  long long maxSizedPixels_ = 1 << 20;
  long long screenPixels_ = 0;
  bool repeatable_ = true;
  bool scaleOnGpu_ = false;
  std::shared_ptr<JobPool> jobs_;
  Lru<Key, KeyHash> sized_;
  Lru<std::uint64_t, U64Hash> sources_;
  std::unordered_map<std::uint64_t, SizeHistory> history_;
  std::unordered_map<Key, TintRun, KeyHash> tintSeen_;
  std::unordered_map<std::uint64_t, RowCache> rows_;
  std::unordered_map<Key, FrameCopy, KeyHash> frames_;
  std::unordered_map<Key, PendingRaster, KeyHash> rasters_;
  std::vector<std::uint32_t> frameScratch_;
};

}  // namespace engine::sdl
