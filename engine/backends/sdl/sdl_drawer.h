// sdl_drawer.h: draws a DrawList with an SDL_Renderer; shared by the window and headless backends.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/compositor.h"
#include "engine/backends/sdl/font_set.h"
#include "engine/jobs.h"
#include "engine/render.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Rect;

namespace engine::sdl {

// Cache bounds: pixels of pre-sized textures (4 bytes each) and text blocks.
// What is drawn in a frame is never evicted, so the bounds only limit what is kept for later.
struct DrawerLimits {
  std::size_t spriteBytes = 24u << 20;
  std::size_t sourceBytes = 8u << 20;
  std::size_t textBytes = 8u << 20;
  std::size_t textEntries = 512;
  int idleFrames = 60;  // textures unused this long are released
  // Full-size sources serve only sizes that are animating: they go soon after.
  int sourceIdleFrames = 30;
};

struct DrawerStats {
  std::uint64_t frames = 0;
  std::uint64_t spriteRasters = 0;  // pre-sized sprite textures made
  std::uint64_t directDraws = 0;    // sprites scaled by the renderer (size animating)
  std::uint64_t textRasters = 0;    // text blocks laid out and drawn
  std::size_t spriteTextures = 0, textTextures = 0;
  int fontOpens = 0;             // font faces opened
  std::uint64_t holeDraws = 0;   // sprites drawn around their transparent middle
  std::uint64_t frameDraws = 0;  // sliced frames drawn as tiles of a small copy
};

// Which way pixels go: SDL's renderer (a GPU), or the drawer's compositor (pixman) on a
// software renderer. Auto picks by the renderer; tests pick one to compare them.
enum class DrawerRoute { Auto, Renderer, Compositor };

class SdlDrawer {
 public:
  SdlDrawer(SDL_Renderer* renderer, FontFiles fonts, FontFace face, DrawerLimits limits = {},
            DrawerRoute route = DrawerRoute::Auto);
  ~SdlDrawer();
  SdlDrawer(const SdlDrawer&) = delete;
  SdlDrawer& operator=(const SdlDrawer&) = delete;

  // Draws the frame onto the current render target in width × height pixels; does not present.
  void Draw(const DrawList& list, int width, int height);
  // Redraws only `rects` (disjoint) of a target that still holds the last drawn frame, each
  // region from scratch, so the pixels are those a full Draw would give. Returns false when it
  // had to draw the whole frame instead (a scaled copy the regions would have cut).
  bool DrawRegions(const DrawList& list, int width, int height, const SDL_Rect* rects, int n);
  // Disjoint regions where `now` differs from `before`, the last frame this drawer drew on
  // the target; false when the whole screen should be drawn.
  bool Damage(const DrawList& now, const DrawList& before, int width, int height,
              std::vector<SDL_Rect>& rects);
  void SetFontFace(FontFace face);
  // The compositor's target: a 32-bit surface of at least the screen's size (the headless
  // backend's, or an unscaled software window's). Null or unfit: the compositor draws on a
  // screen of its own (screen()), which a scaled window then shows.
  void SetSoftTarget(SDL_Surface* target) { softTarget_ = target; }
  bool composited() const { return compositor_; }
  // The last frame as the compositor drew it (empty on the renderer's route).
  const comp::Picture& screen() const { return screen_; }
  // A sprite's pre-sized copy is made on a worker, and the frame that asked draws it scaled
  // from its pixels instead. Repeatable (the default): the copy is used from the next frame
  // on, waited for if need be, so frames never depend on thread timing. A window turns this
  // off and takes the copy whenever it is ready.
  void SetRepeatable(bool on) { repeatable_ = on; }
  // The pool that makes the copies (default: the process's shared one).
  void SetJobPool(std::shared_ptr<JobPool> pool) { jobs_ = std::move(pool); }
  // The target shows the screen letterboxed (a window): its bars take the clear colour too.
  void SetLetterboxed(bool on) { letterboxed_ = on; }
  // Drops every cached texture (after the GPU device was lost, their contents are gone).
  void ReleaseTextures();
  bool fontAvailable() const { return fonts_.available(); }
  // Size in pixels of a text command as DrawText lays it out; false without fonts.
  bool MeasureText(const DrawCmd& cmd, float* w, float* h);
  const DrawerStats& stats() const { return stats_; }

 private:
  // A cached copy: an SDL texture on the renderer's route, a picture on the compositor's.
  struct Tex {
    SDL_Texture* tex = nullptr;
    comp::Picture pic;
    int w = 0, h = 0;
    bool opaque = false;
    std::uint64_t lastFrame = 0;
    explicit operator bool() const { return tex || pic; }
  };
  // Least recently used first out; entries drawn in the current frame are never evicted.
  template <class Key, class Hash>
  struct Lru {
    std::list<std::pair<Key, Tex>> order;  // front = most recent
    std::unordered_map<Key, typename std::list<std::pair<Key, Tex>>::iterator, Hash> index;
    std::size_t bytes = 0;
    Tex* Find(const Key& k, std::uint64_t frame);
    Tex* Insert(const Key& k, Tex t, std::uint64_t frame);
    void Trim(std::size_t maxBytes, std::size_t maxEntries, std::uint64_t frame, int idle);
    void Clear();
  };
  struct SpriteKey {
    std::uint64_t uid;
    int w, h;
    std::uint32_t variant;             // nine-slice border scale bits, 0 for simple
    std::uint32_t tint = 0xffffffffu;  // RGBA baked into the pixels; all ones = none
    friend bool operator==(const SpriteKey&, const SpriteKey&) = default;
  };
  struct SpriteKeyHash {
    std::size_t operator()(const SpriteKey& k) const;
  };
  struct U64Hash {
    std::size_t operator()(std::uint64_t v) const { return std::hash<std::uint64_t>()(v); }
  };
  struct SizeHistory {
    std::uint64_t lastMissFrame = 0;
    int streak = 0;
    int w = 0, h = 0;
  };

  void DrawPass(const DrawList& list, int width, int height, const SDL_Rect* region);
  void BeginFrame(const DrawList& list, int width, int height);
  void EndFrame();
  // Where a command can put pixels (none when it draws nothing).
  void Bounds(const DrawCmd& cmd, int width, int height, std::vector<SDL_Rect>& out);
  // A copy or fill through the current region; nothing when the command lies outside it.
  // blend false: an opaque copy at full alpha.
  void Blit(const Tex& t, const SDL_Rect* src, const SDL_Rect* dst, comp::Mod mod, bool blend);
  void BlitScaled(const Tex& t, const SDL_Rect* src, const SDL_FRect* dst, comp::Mod mod);
  void Fill(const SDL_Rect& r, comp::Mod colour, bool blend);
  // The whole target (or region) in the colour, ignoring clips.
  void Clear(const SDL_Rect* region, comp::Mod colour);
  comp::Box CanvasClip() const;
  // The command's text texture (made when new) and where it goes; null: nothing to draw.
  Tex* TextTexture(const DrawCmd& cmd, SDL_Rect* dst);
  void DrawSprite(const DrawCmd& cmd, int width, int height);
  void DrawRect(const PixelRect& r, const Color& c, FillMethod fill, float amount);
  void DrawText(const DrawCmd& cmd, int width, int height);
  bool ApplyClip(const DrawCmd& cmd);
  Tex* SourceTexture(const ImageData& img);
  // keep: the sprite itself, so a worker may make the copy (null: made here and now).
  Tex* SizedTexture(const ImageData& img, int w, int h, bool nine, float borderScale,
                    const Sprite* keep = nullptr);
  // A copy being made by a worker: null while it is not ready to be used this frame.
  Tex* TakeRaster(const SpriteKey& key, bool* pending);
  void StartRaster(const SpriteKey& key, const Sprite& sprite, int w, int h, bool nine,
                   float borderScale);
  void FinishRasters(bool all);
  struct PendingRaster;
  Tex* InstallRaster(const SpriteKey& key, PendingRaster& p);
  void NoteScaledCut(const SDL_FRect* dst);
  // A pre-sized copy with a steady tint baked in (null while the tint is still changing).
  // *pending: null only because the tint has not held long enough yet.
  Tex* TintedTexture(const ImageData& img, int w, int h, bool nine, float borderScale,
                     std::uint32_t tint, bool* pending);
  // Draws a pre-sized texture as the parts outside its hole; false when it has none.
  bool DrawAroundHole(const ImageData& img, const Tex& t, int x0, int y0, int pw, int ph,
                      comp::Mod mod);
  // The parts of a drawn sprite outside its hole; false when it has none.
  bool HoleParts(const ImageData& img, int pw, int ph, SDL_Rect parts[4]);
  // On the compositor: a sprite at its own size, or a gradient, drawn from its premultiplied
  // picture or its rows of colour, with no copy at its size; false when it is neither.
  bool DrawFromPixels(const DrawCmd& cmd, int x0, int y0, int pw, int ph, bool nine,
                      float borderScale);
  const std::vector<std::uint32_t>& RowsOf(const ImageData& img, int h);
  // A sliced sprite with a clear middle and edges that do not change along their length (a
  // frame) is drawn from a small copy: corners once, edges as tiles. Its tint is applied to
  // that copy on the CPU, since the software renderer's modulated blend costs several times
  // a plain one on every drawn pixel. False when the sprite is no such frame.
  bool DrawFrame(const DrawCmd& cmd, int x0, int y0, int pw, int ph, float borderScale,
                 std::uint32_t tint);
  // A copy from straight-alpha 0xAARRGGBB pixels (pitch in pixels); false when none could be
  // made.
  bool MakeTex(Tex& t, const std::uint32_t* argb, int w, int h, int pitch);
  SDL_FRect View() const;

  SDL_Renderer* renderer_;
  SDL_Surface* softTarget_ = nullptr;
  bool compositor_ = false;               // pixels go through the compositor, never the renderer
  comp::Picture screen_;                  // this frame's target on the compositor
  std::vector<std::uint32_t> ownScreen_;  // its pixels when there is no fit soft target
  comp::Canvas canvas_{screen_};
  FontSet fonts_;
  DrawerLimits limits_;
  DrawerStats stats_;
  std::uint64_t frame_ = 0;
  int maxTexW_ = 0, maxTexH_ = 0;
  bool clipOn_ = false;
  bool letterboxed_ = false;
  int clip_[4] = {0, 0, 0, 0};
  // The region being redrawn (x, y, w, h; w 0: the whole target), whether the current
  // command misses it, and whether a scaled copy crossed its edge.
  int region_[4] = {0, 0, 0, 0};
  bool culled_ = false;
  bool rendererClipOn_ = false;
  int rendererClip_[4] = {0, 0, 0, 0};
  bool regionCut_ = false;
  std::size_t cmdIndex_ = 0;
  // Commands of the last frame drawn by a path that changes on its own (a scaled copy whose
  // size may settle, a tint not baked yet): drawn again next frame even when unchanged.
  std::vector<std::uint8_t> unsettled_;
  int view_[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 of the screen
  long long maxSizedPixels_ = 1 << 20;
  long long screenPixels_ = 0;
  Lru<SpriteKey, SpriteKeyHash> sized_;
  Lru<std::uint64_t, U64Hash> sources_;
  Lru<std::string, std::hash<std::string>> texts_;
  std::unordered_map<std::uint64_t, SizeHistory> history_;
  struct TintRun {
    std::uint64_t last = 0;  // frame it was last drawn in
    int run = 0;             // frames in a row before that one
  };
  std::unordered_map<SpriteKey, TintRun, SpriteKeyHash> tintSeen_;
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
  std::unordered_map<SpriteKey, FrameCopy, SpriteKeyHash> frames_;
  struct RowCache {
    std::vector<std::uint32_t> argb;  // each drawn row's colour
    int h = 0;
    std::uint64_t lastFrame = 0;
  };
  std::unordered_map<std::uint64_t, RowCache> rows_;  // by image uid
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
  std::unordered_map<SpriteKey, PendingRaster, SpriteKeyHash> rasters_;
  std::shared_ptr<JobPool> jobs_;  // the shared pool, from the first copy on
  bool repeatable_ = true;
  std::vector<std::uint32_t> frameScratch_;
  std::string keyScratch_;
  std::unordered_map<std::string, std::pair<int, int>> measured_;  // text key → size
};

}  // namespace engine::sdl
