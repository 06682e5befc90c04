// game_screen_bench.cpp: CPU time per frame of the real game screen with a 36-portrait grid
// against a bare SDL loop that draws the same textures at the same sizes, and against pixman
// compositing the same draw list directly.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/scenes.h"
#include "engine/application.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/backends/sdl/font_set.h"
#include "engine/backends/sdl/sprite_raster.h"
#include "engine/backends/sdl/text_raster.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "framework/ads/corvane_ad_mgr.h"
#include "framework/ads/game_ad_manager.h"
#include "game/ad_mob_manager.h"
#include "game/game_manager.h"
#include "game/page_controller.h"
#include "game/panel_controller.h"

namespace {

using namespace engine;

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

int Round(float v) {
  return int(std::lround(v));
}

std::uint8_t ToByte(float v) {
  return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The floor: every command of one settled frame turned, once, into a texture of its drawn size
// (or a fill); each frame then only clears and copies, with the same software renderer.
class BareLoop {
 public:
  BareLoop(int w, int h, const DrawList& dl, FontFace face) : width_(w), height_(h) {
    TTF_Init();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    sdl::FontSet fonts(sdl::SystemFonts(), face);
    background_ = {ToByte(dl.background.r), ToByte(dl.background.g), ToByte(dl.background.b), 255};
    for (const DrawCmd& c : dl.cmds) {
      Item it;
      it.clip = c.clip;
      it.clipRect = {Round(c.clipRect.x), Round(c.clipRect.y),
                     Round(c.clipRect.x + c.clipRect.w) - Round(c.clipRect.x),
                     Round(c.clipRect.y + c.clipRect.h) - Round(c.clipRect.y)};
      it.r = ToByte(c.color.r);
      it.g = ToByte(c.color.g);
      it.b = ToByte(c.color.b);
      it.a = ToByte(c.color.a);
      const bool ok = c.kind == DrawCmd::Kind::Text                 ? AddText(c, fonts, it)
                      : c.sprite && c.kind == DrawCmd::Kind::Sprite ? AddSprite(c, it)
                                                                    : AddFill(c, it);
      // A clip with nothing inside draws nothing, as in the engine.
      const bool visible = !it.clip || (it.clipRect.w > 0 && it.clipRect.h > 0);
      if (ok && visible) items_.push_back(it);
    }
  }
  ~BareLoop() {
    for (auto& [k, t] : sized_) SDL_DestroyTexture(t.tex);
    for (SDL_Texture* t : owned_) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    TTF_Quit();
  }
  BareLoop(const BareLoop&) = delete;
  BareLoop& operator=(const BareLoop&) = delete;

  void Frame() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
    SDL_RenderClear(renderer_);
    for (const Item& it : items_) {
      SDL_RenderSetClipRect(renderer_, it.clip ? &it.clipRect : nullptr);
      if (it.tex) {
        SDL_SetTextureColorMod(it.tex, it.r, it.g, it.b);
        SDL_SetTextureAlphaMod(it.tex, it.a);
        SDL_SetTextureBlendMode(it.tex, it.blend);
        SDL_RenderCopy(renderer_, it.tex, &it.src, &it.dst);
      } else {
        SDL_SetRenderDrawBlendMode(renderer_, it.blend);
        SDL_SetRenderDrawColor(renderer_, it.r, it.g, it.b, it.a);
        SDL_RenderFillRect(renderer_, &it.dst);
      }
    }
    SDL_RenderFlush(renderer_);
  }

 private:
  friend class PixmanLoop;
  struct Item {
    SDL_Texture* tex = nullptr;  // none: a fill of the colour
    SDL_Rect src{}, dst{};
    bool clip = false;
    SDL_Rect clipRect{};
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  };
  struct Sized {
    SDL_Texture* tex = nullptr;
    bool opaque = false;
  };

  SDL_Texture* Upload(const std::uint32_t* argb, int w, int h) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) SDL_UpdateTexture(t, nullptr, argb, w * 4);
    if (t) pixels_[t] = {std::vector<std::uint32_t>(argb, argb + std::size_t(w) * h), w, h};
    return t;
  }

 public:
  // What the pixman floor draws: the same items, their straight-alpha pixels kept.
  struct Pixels {
    std::vector<std::uint32_t> argb;
    int w = 0, h = 0;
  };
  const std::vector<Item>& items() const { return items_; }
  const Pixels* PixelsOf(SDL_Texture* t) const {
    auto it = pixels_.find(t);
    return it == pixels_.end() ? nullptr : &it->second;
  }
  SDL_Color background() const { return background_; }

 private:
  std::map<SDL_Texture*, Pixels> pixels_;

  bool AddSprite(const DrawCmd& c, Item& it) {
    const ImageData& img = *c.sprite;
    const bool filled = c.fillMethod != FillMethod::None;
    const bool nine = img.sliced() && !filled;
    PixelRect d = c.dst;
    if (c.preserveAspect && !nine && d.w > 0 && d.h > 0) {
      const float aspect = float(img.width) / float(img.height);
      if (d.w / d.h > aspect) {
        d.x += (d.w - d.h * aspect) * 0.5f;
        d.w = d.h * aspect;
      } else {
        d.y += (d.h - d.w / aspect) * 0.5f;
        d.h = d.w / aspect;
      }
    }
    const int x0 = Round(d.x), y0 = Round(d.y), pw = Round(d.x + d.w) - x0,
              ph = Round(d.y + d.h) - y0;
    if (pw <= 0 || ph <= 0 || x0 + pw <= 0 || y0 + ph <= 0 || x0 >= width_ || y0 >= height_)
      return false;
    const float border = c.borderScale > 0 ? c.borderScale : 1.0f;
    const auto key = std::make_tuple(c.sprite.get(), pw, ph, nine);
    auto found = sized_.find(key);
    if (found == sized_.end()) {
      const auto rgba = sdl::RasterizeSprite(img, pw, ph, nine, border);
      std::vector<std::uint32_t> argb(std::size_t(pw) * std::size_t(ph));
      Sized s;
      s.opaque = true;
      for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        s.opaque = s.opaque && p[3] == 255;
        argb[i] =
            std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
      }
      s.tex = Upload(argb.data(), pw, ph);
      found = sized_.emplace(key, s).first;
    }
    if (!found->second.tex) return false;
    it.tex = found->second.tex;
    // Opaque pixels at full alpha need no blending, as any careful SDL program knows.
    it.blend = found->second.opaque && it.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    it.src = {0, 0, pw, ph};
    it.dst = {x0, y0, pw, ph};
    const float amount = filled ? std::clamp(c.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (c.fillMethod == FillMethod::Horizontal) it.src.w = it.dst.w = Round(float(pw) * amount);
    if (c.fillMethod == FillMethod::Vertical) {
      it.src.h = it.dst.h = Round(float(ph) * amount);
      it.src.y = ph - it.src.h;
      it.dst.y = y0 + ph - it.src.h;
    }
    return it.src.w > 0 && it.src.h > 0;
  }

  bool AddFill(const DrawCmd& c, Item& it) {
    const int x0 = Round(c.dst.x), y0 = Round(c.dst.y);
    it.dst = {x0, y0, Round(c.dst.x + c.dst.w) - x0, Round(c.dst.y + c.dst.h) - y0};
    if (c.fillMethod == FillMethod::Horizontal)
      it.dst.w = Round(float(it.dst.w) * std::clamp(c.fillAmount, 0.0f, 1.0f));
    it.blend = it.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    return it.dst.w > 0 && it.dst.h > 0;
  }

  bool AddText(const DrawCmd& c, sdl::FontSet& fonts, Item& it) {
    const int a = int(c.align), hAlign = a % 3, vAlign = a / 3;
    sdl::TextRequest req;
    req.text = c.text;
    req.px = std::clamp(Round(c.fontSize), 0, 512);
    req.base = c.color;
    req.bold = c.bold;
    req.richText = c.richText;
    req.lineSpacing = c.lineSpacing;
    req.width = float(std::max(0, Round(c.dst.w)));
    req.hAlign = hAlign;
    req.vAlign = vAlign;
    if (req.px <= 0 || !fonts.available()) return false;
    const sdl::TextRaster r = sdl::RasterizeText(fonts, req);
    if (r.w <= 0) return false;
    it.tex = Upload(r.argb.data(), r.w, r.h);
    if (!it.tex) return false;
    owned_.push_back(it.tex);
    it.r = it.g = it.b = 255;  // the colour is in the pixels
    const float fx = hAlign == 0   ? c.dst.x
                     : hAlign == 1 ? c.dst.x + (c.dst.w - float(r.w)) * 0.5f
                                   : c.dst.x + c.dst.w - float(r.w);
    const float fy = vAlign == 0   ? c.dst.y
                     : vAlign == 1 ? c.dst.y + (c.dst.h - float(r.h)) * 0.5f
                                   : c.dst.y + c.dst.h - float(r.h);
    it.src = {0, 0, r.w, r.h};
    it.dst = {Round(fx), Round(fy), r.w, r.h};
    return true;
  }

  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Color background_{};
  std::map<std::tuple<const ImageData*, int, int, bool>, Sized> sized_;
  std::vector<SDL_Texture*> owned_;
  std::vector<Item> items_;
};

// The pixman floor: the bare loop's items as premultiplied pixman images (premultiplied once),
// each frame one fill and one composite each, through the same clips: a tint takes the same
// two passes the compositor takes (a component-alpha modulation, then the blend).
class PixmanLoop {
 public:
  PixmanLoop(int w, int h, const BareLoop& bare) : w_(w), h_(h) {
    screen_.assign(std::size_t(w) * std::size_t(h), 0xff000000u);
    dst_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, screen_.data(), w * 4);
    bg_ = bare.background();
    for (const BareLoop::Item& it : bare.items()) {
      Layer l{it, nullptr};
      if (it.tex) {
        const BareLoop::Pixels* px = bare.PixelsOf(it.tex);
        if (!px) continue;
        auto found = images_.find(px);
        if (found == images_.end()) {
          auto& buf = buffers_.emplace_back(px->argb.size());
          for (std::size_t i = 0; i < buf.size(); ++i) {
            const std::uint32_t v = px->argb[i], a = v >> 24;
            auto m = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            buf[i] = a << 24 | m((v >> 16) & 255) << 16 | m((v >> 8) & 255) << 8 | m(v & 255);
          }
          found = images_
                      .emplace(px, pixman_image_create_bits(PIXMAN_a8r8g8b8, px->w, px->h,
                                                            buf.data(), px->w * 4))
                      .first;
        }
        l.image = found->second;
      }
      layers_.push_back(l);
    }
  }
  ~PixmanLoop() {
    for (auto& [k, img] : images_) pixman_image_unref(img);
    pixman_image_unref(dst_);
  }
  PixmanLoop(const PixmanLoop&) = delete;
  PixmanLoop& operator=(const PixmanLoop&) = delete;
  const std::vector<std::uint32_t>& screen() const { return screen_; }

  void Frame() {
    const pixman_color_t bg = C16(bg_.r, bg_.g, bg_.b, 255);
    const pixman_rectangle16_t all{0, 0, std::uint16_t(w_), std::uint16_t(h_)};
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst_, &bg, 1, &all);
    for (const Layer& l : layers_) {
      const BareLoop::Item& it = l.item;
      SDL_Rect c{0, 0, w_, h_}, d = it.dst;
      if (it.clip) SDL_IntersectRect(&c, &it.clipRect, &c);
      if (!SDL_IntersectRect(&d, &c, &d)) continue;
      const bool blend = it.blend == SDL_BLENDMODE_BLEND;
      if (!l.image) {
        const pixman_color_t col = C16(it.r, it.g, it.b, blend ? it.a : 255);
        const pixman_rectangle16_t r{std::int16_t(d.x), std::int16_t(d.y), std::uint16_t(d.w),
                                     std::uint16_t(d.h)};
        pixman_image_fill_rectangles(blend && it.a != 255 ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, dst_,
                                     &col, 1, &r);
        continue;
      }
      const int sx = it.src.x + d.x - it.dst.x, sy = it.src.y + d.y - it.dst.y;
      const pixman_op_t op = blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
      if (it.r != 255 || it.g != 255 || it.b != 255) {
        scratch_.resize(std::size_t(d.w) * std::size_t(d.h));
        pixman_image_t* tmp =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, d.w, d.h, scratch_.data(), d.w * 4);
        pixman_color_t m = C16(it.r, it.g, it.b, it.a);
        pixman_image_t* mask = pixman_image_create_solid_fill(&m);
        pixman_image_set_component_alpha(mask, 1);
        pixman_image_composite32(PIXMAN_OP_SRC, l.image, mask, tmp, sx, sy, 0, 0, 0, 0, d.w, d.h);
        pixman_image_composite32(op, tmp, nullptr, dst_, 0, 0, 0, 0, d.x, d.y, d.w, d.h);
        pixman_image_unref(mask);
        pixman_image_unref(tmp);
      } else if (it.a != 255) {
        const pixman_color_t m{0, 0, 0, std::uint16_t(it.a * 257)};
        pixman_image_t* mask = pixman_image_create_solid_fill(&m);
        pixman_image_composite32(op, l.image, mask, dst_, sx, sy, 0, 0, d.x, d.y, d.w, d.h);
        pixman_image_unref(mask);
      } else {
        pixman_image_composite32(op, l.image, nullptr, dst_, sx, sy, 0, 0, d.x, d.y, d.w, d.h);
      }
    }
  }

 private:
  struct Layer {
    BareLoop::Item item;
    pixman_image_t* image;
  };
  static pixman_color_t C16(int r, int g, int b, int a) {
    auto pm = [a](int c) { return std::uint16_t(((c * a + 127) / 255) * 257); };
    return {pm(r), pm(g), pm(b), std::uint16_t(a * 257)};
  }
  int w_, h_;
  SDL_Color bg_{};
  std::vector<std::uint32_t> screen_, scratch_;
  pixman_image_t* dst_ = nullptr;
  std::deque<std::vector<std::uint32_t>> buffers_;
  std::map<const BareLoop::Pixels*, pixman_image_t*> images_;
  std::vector<Layer> layers_;
};

void ResetGameStatics() {
  engine::Context::Current().RestartUpperLayers();
}

// The app's scenes on a headless backend, offline (no promotion panel over the screen), with
// a fresh data dir; the game screen shows a question with 36 portraits.
class GameScreen {
 public:
  GameScreen(int w, int h) {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("deskpick-bench-game-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    SetLogEcho(false);
    Application::Config cfg;
    cfg.online = false;
    cfg.dataDir = dataDir_.string();
    cfg.assetsDir = DESKPICK_SOURCE_ASSETS;
    Application::Configure(cfg);
    Resources::SetRoot(cfg.assetsDir);
    Resources::SetFrameworkRoot(CORVANE_RESOURCES_DIR);
    ResetGameStatics();
    world_ = std::make_unique<World>();
    world_->SetScreen(w, h, Rect{0, 0, float(w), float(h)});
    Random::InitState(1234);
    BackendOptions opt;
    opt.width = w;
    opt.height = h;
    face_ = opt.face;
    backend_ = CreateHeadlessBackend(opt, world_->mixer());
    world_->SetBackend(backend_.get());
    PlayerPrefs::Open(dataDir_.string());
    app::RegisterScenes();
    world_->LoadScene("Boot");
    Step();
    // The first 36-portrait row of the shipped table, eligible at every deck position.
    auto* gm = game::GameManager::instance();
    for (const game::Q& q : gm->saveData.qList) {
      if (q.num != 36) continue;
      game::Q only = q;
      only.weight = 1;
      only.spawnMin = 1;
      only.spawnMax = game::GameManager::kDeckPositions;
      gm->saveData.qList = {only};
      ok_ = true;
      break;
    }
    if (!ok_) return;
    world_->LoadScene("Main");
    pc_ = world_->FindObjectOfType<game::PanelController>();
    // Past the intro, then long enough for every cache to hold the question's sizes.
    for (int i = 0; i < 600 && pc_ && !pc_->_timerFlag; ++i) Step();
    for (int i = 0; i < 120; ++i) Step();
    ok_ = pc_ && pc_->_timerFlag && !pc_->_endFlag;
  }
  ~GameScreen() {
    world_.reset();
    backend_.reset();
    PlayerPrefs::Close();
    ResetGameStatics();
    std::filesystem::remove_all(dataDir_);
  }
  GameScreen(const GameScreen&) = delete;
  GameScreen& operator=(const GameScreen&) = delete;

  bool ok() const { return ok_; }
  // The timer is held full so the question stays on screen however long the bench runs.
  void Hold() {
    if (pc_) pc_->_timer = game::PanelController::TIME_MAX;
  }
  // The last seconds: the warning border's tint follows the timer, changing every frame.
  // Without the border the frame is the same one (same timer, bar and music) with the border
  // switched off.
  void HoldInWarning(int frame, bool border) {
    if (!pc_) return;
    pc_->_timer = 0.5f + 0.05f * float(frame % 80);
    if (pc_->_borderM) pc_->_borderM->set_enabled(border);
  }
  void Frame() { world_->Frame(kDt); }
  void EndFrame() { backend_->EndFrame(kDt); }
  void Step() {
    Hold();
    Frame();
    EndFrame();
  }
  DrawList Snapshot() {
    world_->Layout();
    return world_->BuildDrawList();
  }
  // Only the drawer's part of a frame: the list composited onto the backend's screen.
  void Render(const DrawList& dl) { backend_->Render(dl); }
  ImageData Capture() { return backend_->Capture(); }
  FontFace face() const { return face_; }

 private:
  static constexpr double kDt = 1.0 / 60.0;
  std::filesystem::path dataDir_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Backend> backend_;
  game::PanelController* pc_ = nullptr;
  FontFace face_{};
  bool ok_ = false;
};

int PortraitCmds(const DrawList& dl) {
  int n = 0;
  for (const DrawCmd& c : dl.cmds)
    n += c.kind == DrawCmd::Kind::Sprite && c.sprite && c.sprite->name.rfind("chara", 0) == 0;
  return n;
}

// Ours, then the floor, each on the thread's CPU clock; the reported time is ours, the floor
// and the ratio are counters. `after` runs untimed (the frame's end).
template <class Ours, class Floor, class After>
void TimeAgainst(benchmark::State& state, Ours ours, Floor floor, After after) {
  double mine = 0, other = 0;
  for (auto _ : state) {
    const double t0 = ThreadCpuSeconds();
    ours();
    const double t1 = ThreadCpuSeconds();
    floor();
    const double t2 = ThreadCpuSeconds();
    after();
    mine += t1 - t0;
    other += t2 - t1;
    state.SetIterationTime(t1 - t0);
  }
  const double n = double(state.iterations());
  state.counters["frame_ms"] = mine / n * 1e3;
  state.counters["floor_ms"] = other / n * 1e3;
  state.counters["ratio"] = other > 0 ? mine / other : 0;
}

// One game frame (World::Frame: update, layout, draw list and the headless render) against a
// floor frame.
template <class Floor>
void TimeAgainst(benchmark::State& state, GameScreen& game, Floor& floor) {
  TimeAgainst(
      state,
      [&] {
        game.Hold();
        game.Frame();
      },
      [&] { floor.Frame(); }, [&] { game.EndFrame(); });
}

// Pixels of the drawer's screen more than `tolerance` per channel off the floor's.
int PixelsOff(const ImageData& ours, const std::vector<std::uint32_t>& floor, int tolerance) {
  int off = 0;
  for (std::size_t i = 0; i < floor.size() && i * 4 + 3 < ours.rgba.size(); ++i) {
    const std::uint32_t v = floor[i];
    const int c[3] = {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
    bool bad = false;
    for (int k = 0; k < 3; ++k) bad = bad || std::abs(int(ours.rgba[i * 4 + k]) - c[k]) > tolerance;
    off += bad;
  }
  return off;
}

// A benchmark on the game screen runs only once its 36-portrait question is up.
bool Ready(benchmark::State& state, const GameScreen& game) {
  if (game.ok()) return true;
  state.SkipWithError("no 36-portrait question on the game screen");
  return false;
}

// Frames alternate between the game screen (World::Frame with the headless render) and the
// bare loop, so both see the same machine state. The reported time is the game's; the floor
// and the ratio are counters. The silent mixer's per-frame advance is left out of both.
void BM_GameScreenFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  GameScreen game(w, h);
  if (!Ready(state, game)) return;
  const DrawList dl = game.Snapshot();
  if (PortraitCmds(dl) < 36) {
    state.SkipWithError("fewer than 36 portraits drawn");
    return;
  }
  BareLoop floor(w, h, dl, game.face());
  for (int i = 0; i < 3; ++i) floor.Frame();
  TimeAgainst(state, game, floor);
  state.counters["draw_cmds"] = double(dl.cmds.size());
}
BENCHMARK(BM_GameScreenFrame)->Args({640, 1136})->UseManualTime()->Unit(benchmark::kMillisecond);

// The compositing alone: the drawer given the settled frame's draw list, against pixman
// compositing the same list by hand (same pixels, same clips, one pass a command, two for a
// tint). pixels_off counts the pixels of the two screens more than 2 apart in a channel after
// the last frame.
void BM_DrawerVsPixman(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  GameScreen game(w, h);
  if (!Ready(state, game)) return;
  const DrawList dl = game.Snapshot();
  BareLoop bare(w, h, dl, game.face());
  PixmanLoop floor(w, h, bare);
  for (int i = 0; i < 3; ++i) {
    game.Render(dl);
    floor.Frame();
  }
  TimeAgainst(
      state, [&] { game.Render(dl); }, [&] { floor.Frame(); }, [] {});
  state.counters["pixels_off"] = PixelsOff(game.Capture(), floor.screen(), 2);
}
BENCHMARK(BM_DrawerVsPixman)->Args({640, 1136})->UseManualTime()->Unit(benchmark::kMillisecond);

// The same floor against the whole game frame (the world's update, layout and draw list as
// well), as a player gets it: a detail beside the row above, not like for like.
void BM_GameScreenFrameVsPixman(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  GameScreen game(w, h);
  if (!Ready(state, game)) return;
  const DrawList dl = game.Snapshot();
  BareLoop bare(w, h, dl, game.face());
  PixmanLoop floor(w, h, bare);
  for (int i = 0; i < 3; ++i) floor.Frame();
  TimeAgainst(state, game, floor);
}
BENCHMARK(BM_GameScreenFrameVsPixman)
    ->Args({640, 1136})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same screen in its last seconds with and without the warning border, frames
// alternating: what the border adds to a frame.
void BM_WarningPhaseFrame(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  GameScreen game(w, h);
  if (!Ready(state, game)) return;
  double warning = 0, calm = 0;
  int frame = 0;
  for (int i = 0; i < 30; ++i) {  // both states' caches settle before timing
    game.HoldInWarning(frame, true);
    game.Frame();
    game.EndFrame();
    game.HoldInWarning(frame++, false);
    game.Frame();
    game.EndFrame();
  }
  for (auto _ : state) {
    game.HoldInWarning(frame, true);
    const double t0 = ThreadCpuSeconds();
    game.Frame();
    const double t1 = ThreadCpuSeconds();
    game.EndFrame();
    game.HoldInWarning(frame++, false);
    const double t2 = ThreadCpuSeconds();
    game.Frame();
    const double t3 = ThreadCpuSeconds();
    game.EndFrame();
    warning += t1 - t0;
    calm += t3 - t2;
    state.SetIterationTime(t1 - t0);
  }
  const double n = double(state.iterations());
  state.counters["warning_ms"] = warning / n * 1e3;
  state.counters["calm_ms"] = calm / n * 1e3;
  state.counters["ratio"] = calm > 0 ? warning / calm : 0;
}
BENCHMARK(BM_WarningPhaseFrame)->Args({640, 1136})->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
