// sdl_drawer.h: draws a DrawList; shared by the window and headless backends.
//
// Which path runs:
//
//   backend                 renderer       pixels go through          regions   sprite copies
//   headless                software       compositor on its surface  yes       worker, next frame
//   window 1:1              software       compositor on the window   yes       worker, when ready
//   window scaled           software       compositor on its own      yes       worker, when ready
//                                          screen, scaled by pixman
//   window                  GPU            SDL renderer (textures)    no        worker, when ready
//   browser (web build)     WebGL          SDL renderer (textures)    no        none: scaled by
//                                                                                 the GPU
//
// A software renderer (and a GL that is only a software one) always means the compositor: its
// pictures are premultiplied once, and every copy, blend, fill, tint and scaled copy is pixman's.
// The SDL renderer's route bakes steady tints into copies; the compositor does not need to.
// The sprite paths, chosen per command in DrawSprite: a sliced frame as a tiled small copy; on
// the compositor, a sprite at its own size from its source and a gradient as rows of colour;
// else a copy at its drawn size (around a clear middle), or, while the size animates or the
// copy is being made, the source scaled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/backends/sdl/compositor.h"
#include "engine/backends/sdl/font_set.h"
#include "engine/backends/sdl/sprite_cache.h"
#include "engine/backends/sdl/text_cache.h"
#include "engine/backends/sdl/texture_cache.h"
#include "engine/jobs.h"
#include "engine/render.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_FRect;
struct SDL_Rect;

namespace engine::sdl {

// Cache bounds: pixels of pre-sized copies (4 bytes each) and text blocks.
// What is drawn in a frame is never evicted, so the bounds only limit what is kept for later.
struct DrawerLimits {
  std::size_t spriteBytes = 24u << 20;
  std::size_t sourceBytes = 8u << 20;
  std::size_t textBytes = 8u << 20;
  std::size_t textEntries = 512;
  int idleFrames = 60;  // copies unused this long are released
  // Full-size sources serve only sizes that are animating: they go soon after.
  int sourceIdleFrames = 30;
};

struct DrawerStats {
  std::uint64_t frames = 0;
  std::uint64_t spriteRasters = 0;  // pre-sized sprite copies made
  std::uint64_t directDraws = 0;    // sprites scaled from their source (size animating)
  std::uint64_t textRasters = 0;    // text blocks laid out and drawn
  std::size_t spriteTextures = 0, textTextures = 0;
  int fontOpens = 0;             // font faces opened
  std::uint64_t holeDraws = 0;   // sprites drawn around their transparent middle
  std::uint64_t frameDraws = 0;  // sliced frames drawn as tiles of a small copy
};

// Auto picks by the renderer (above); tests pick one to compare the two.
enum class DrawerRoute { Auto, Renderer, Compositor };

class SdlDrawer {
 public:
  SdlDrawer(SDL_Renderer* renderer, FontFiles fonts, FontFace face, DrawerLimits limits = {},
            DrawerRoute route = DrawerRoute::Auto);
  ~SdlDrawer();
  SdlDrawer(const SdlDrawer&) = delete;
  SdlDrawer& operator=(const SdlDrawer&) = delete;

  // Draws the frame onto the target in width × height pixels; does not present.
  void Draw(const DrawList& list, int width, int height);
  // Redraws only `rects` (disjoint) of a target that still holds the last drawn frame, so the
  // pixels are those a full Draw would give. False when it had to draw the whole frame
  // instead (on the renderer's route: a scaled copy the regions would have cut).
  bool DrawRegions(const DrawList& list, int width, int height, const SDL_Rect* rects, int n);
  // Disjoint regions where `now` differs from `before`, the last frame this drawer drew on
  // the target; false when the whole screen should be drawn (always on the renderer's route).
  bool Damage(const DrawList& now, const DrawList& before, int width, int height,
              std::vector<SDL_Rect>& rects);
  // The compositor's target: a 32-bit surface of at least the screen's size (the headless
  // backend's, or an unscaled software window's). Null or unfit: the compositor draws on a
  // screen of its own (screen()), which a scaled window then shows.
  void SetSoftTarget(SDL_Surface* target) { softTarget_ = target; }
  bool composited() const { return make_.compositor; }
  const comp::Picture& screen() const { return screen_; }  // the compositor's last frame
  // Repeatable (the default): a copy made on a worker is used from the next frame on, so
  // frames never depend on thread timing. A window turns this off and takes it when ready.
  void SetRepeatable(bool on) { sprites_.SetRepeatable(on); }
  void SetJobPool(std::shared_ptr<JobPool> pool) { sprites_.SetJobPool(std::move(pool)); }
  // On the renderer's route: sprites scaled by the renderer, not resampled in the frame.
  void SetScaleOnGpu(bool on) { sprites_.SetScaleOnGpu(on && !make_.compositor); }
  void SetLetterboxed(bool on) { letterboxed_ = on; }  // bars take the clear colour too
  // Drops every cached copy (after the GPU device was lost, their contents are gone).
  void ReleaseTextures();
  void SetFontFace(FontFace face) { texts_.SetFace(face); }
  bool fontAvailable() const { return texts_.available(); }
  bool MeasureText(const DrawCmd& cmd, float* w, float* h) { return texts_.Measure(cmd, w, h); }
  const DrawerStats& stats() const { return stats_; }

 private:
  void BeginFrame(const DrawList& list, int width, int height);
  void DrawPass(const DrawList& list, int width, int height, const SDL_Rect* region);
  void EndFrame();
  bool ApplyClip(const DrawCmd& cmd);
  // Where a command can put pixels (none when it draws nothing).
  void Bounds(const DrawCmd& cmd, int width, int height, std::vector<SDL_Rect>& out);

  // Copies and fills through the clip and region; nothing when the command lies outside.
  // blend false: an opaque copy at full alpha.
  void Blit(const Tex& t, const SDL_Rect* src, const SDL_Rect* dst, comp::Mod mod, bool blend);
  void BlitScaled(const Tex& t, const SDL_Rect* src, const SDL_FRect* dst, comp::Mod mod);
  void Fill(const SDL_Rect& r, comp::Mod colour, bool blend);
  void Clear(const SDL_Rect* region, comp::Mod colour);  // ignores clips
  comp::Box CanvasClip() const;
  SDL_FRect View() const;
  void NoteScaledCut(const SDL_FRect* dst);

  void DrawRect(const PixelRect& r, const Color& c, FillMethod fill, float amount);
  void DrawText(const DrawCmd& cmd, int width, int height);
  void DrawSprite(const DrawCmd& cmd, int width, int height);
  bool DrawFrame(const DrawCmd& cmd, int x0, int y0, int pw, int ph, float borderScale,
                 std::uint32_t tint);
  bool DrawFromPixels(const DrawCmd& cmd, int x0, int y0, int pw, int ph, bool nine,
                      float borderScale);
  // The parts of a drawn sprite outside its clear middle; false when it has none.
  bool HoleParts(const ImageData& img, int pw, int ph, SDL_Rect parts[4]);
  bool DrawAroundHole(const ImageData& img, const Tex& t, int x0, int y0, int pw, int ph,
                      comp::Mod mod);

  SDL_Renderer* renderer_;
  TexMaker make_;
  DrawerLimits limits_;
  DrawerStats stats_;
  SpriteCache sprites_;
  TextCache texts_;
  SDL_Surface* softTarget_ = nullptr;
  comp::Picture screen_;                  // this frame's target on the compositor
  std::vector<std::uint32_t> ownScreen_;  // its pixels when there is no fit soft target
  comp::Canvas canvas_{screen_};
  std::uint64_t frame_ = 0;
  bool letterboxed_ = false;
  // The command's clip (x, y, w, h), the region being redrawn (w 0: the whole target), what
  // the target clips to (their intersection), whether the current command misses the region,
  // and whether a scaled copy crossed its edge.
  bool clipOn_ = false;
  int clip_[4] = {0, 0, 0, 0};
  int region_[4] = {0, 0, 0, 0};
  bool targetClipOn_ = false;
  int targetClip_[4] = {0, 0, 0, 0};
  bool culled_ = false;
  bool regionCut_ = false;
  int view_[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 of the screen
  std::size_t cmdIndex_ = 0;
  // Commands of the last frame drawn by a path that changes on its own (a scaled copy whose
  // size may settle, a tint not baked yet): drawn again next frame even when unchanged.
  std::vector<std::uint8_t> unsettled_;
};

}  // namespace engine::sdl
