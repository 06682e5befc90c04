// compositor_test.cpp: the compositor's copies, fills and scaled copies against the blend they
// stand for, and the drawer's frames through it against the same frames through SDL's renderer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/backends/sdl/compositor.h"
#include "engine/backends/sdl/sdl_drawer.h"
#include "tests/render/render_support.h"

namespace {

using namespace engine::sdl;

constexpr int kW = 37, kH = 29;

std::vector<std::uint32_t> Noise(int n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> v(static_cast<std::size_t>(n));
  for (auto& p : v) p = rng();
  // Fully clear and fully opaque pixels take their own paths in SDL: have both.
  for (std::size_t i = 0; i < v.size(); i += 7) v[i] &= 0x00ffffffu;
  for (std::size_t i = 3; i < v.size(); i += 7) v[i] |= 0xff000000u;
  return v;
}

int Chan(std::uint32_t p, int shift) {
  return int(p >> shift) & 255;
}

// The blend in real numbers: modulate the source, then mix it over the screen by its alpha.
std::uint32_t Expected(std::uint32_t s, std::uint32_t d, comp::Mod m, bool blend) {
  const double a = blend ? Chan(s, 24) * m.a / 255.0 / 255.0 : 1.0;
  const int mods[3] = {m.r, m.g, m.b};
  std::uint32_t out = 0xff000000u;
  for (int c = 0; c < 3; ++c) {
    const int shift = 16 - 8 * c;
    const double src = Chan(s, shift) * mods[c] / 255.0;
    out |= std::uint32_t(std::lround(src * a + Chan(d, shift) * (1 - a))) << shift;
  }
  return out;
}

// A pixel read as bytes R, G, B, A, as 0xAARRGGBB.
std::uint32_t Swapped(std::uint32_t p, bool rgba) {
  return rgba ? (p & 0xff00ff00u) | (p & 0xffu) << 16 | ((p >> 16) & 0xffu) : p;
}

bool Close(std::uint32_t p, std::uint32_t q) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(Chan(p, shift) - Chan(q, shift)) > 1) return false;
  return true;
}

struct CopyCase {
  const char* name;
  comp::Box from;
  int toX, toY;
  comp::Box clip;
  comp::Mod mod;
  bool blend;
  bool rgba = false;  // source bytes R, G, B, A
};

// The screen as the compositor sees it: 0xAARRGGBB words, alpha ignored.
comp::Picture ScreenOf(std::vector<std::uint32_t>& px) {
  return comp::Picture::Screen(px.data(), kW, kH, kW);
}

TEST(Compositor, CopiesBlendEachPixelAndTouchNothingOutside) {
  const CopyCase cases[] = {
      {"plain blend", {0, 0, 20, 15}, 5, 4, {0, 0, kW, kH}, {}, true},
      {"alpha faded", {3, 2, 20, 15}, 5, 4, {0, 0, kW, kH}, {255, 255, 255, 90}, true},
      {"tinted", {0, 0, 20, 15}, 5, 4, {0, 0, kW, kH}, {200, 40, 128, 255}, true},
      {"tinted and faded", {0, 0, 20, 15}, 5, 4, {0, 0, kW, kH}, {10, 250, 99, 17}, true},
      {"opaque copy", {0, 0, 20, 15}, 5, 4, {0, 0, kW, kH}, {}, false},
      {"tinted copy", {0, 0, 20, 15}, 5, 4, {0, 0, kW, kH}, {120, 255, 60, 255}, false},
      {"faded copy", {0, 0, 20, 15}, 5, 4, {0, 0, kW, kH}, {255, 255, 255, 90}, false},
      {"clipped", {0, 0, 20, 15}, 5, 4, {9, 6, 7, 5}, {}, true},
      {"off the top left", {0, 0, 20, 15}, -6, -3, {0, 0, kW, kH}, {}, true},
      {"off the bottom right", {0, 0, 20, 15}, 30, 25, {0, 0, kW, kH}, {}, true},
      {"source box past the source", {10, 8, 20, 15}, 2, 2, {0, 0, kW, kH}, {}, true},
      {"invisible", {0, 0, 20, 15}, 5, 4, {0, 0, kW, kH}, {255, 255, 255, 0}, true},
      {"odd width", {1, 0, 19, 15}, 5, 4, {0, 0, kW, kH}, {90, 255, 255, 200}, true},
      {"decoded pixels", {0, 0, 21, 15}, 5, 4, {0, 0, kW, kH}, {255, 255, 255, 200}, true, true},
      {"decoded pixels tinted",
       {0, 0, 23, 15},
       3,
       4,
       {0, 0, kW, kH},
       {30, 200, 255, 255},
       true,
       true},
      {"decoded pixels copied", {0, 0, 22, 15}, 3, 4, {0, 0, kW, kH}, {}, false, true},
  };
  constexpr int kSw = 24, kSh = 18;
  const std::vector<std::uint32_t> noise = Noise(kSw * kSh, 1);
  std::vector<std::uint32_t> opaqueNoise = noise;
  for (auto& p : opaqueNoise) p |= 0xff000000u;
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy that replaces is only ever asked of an opaque source.
    const std::vector<std::uint32_t>& src = c.blend ? noise : opaqueNoise;
    const comp::Picture pic =
        c.rgba
            ? comp::Picture::FromRgba(reinterpret_cast<const std::uint8_t*>(src.data()), kSw, kSh)
            : comp::Picture::FromArgb(src.data(), kSw, kSh, kSw);
    ASSERT_EQ(pic.opaque(), !c.blend);
    const std::vector<std::uint32_t> before = Noise(kW * kH, 2);
    std::vector<std::uint32_t> dst = before;
    comp::Picture screen = ScreenOf(dst);
    comp::Canvas(screen).Copy(pic, c.clip, c.from, c.toX, c.toY, c.mod, c.blend);
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const int sx = c.from.x + x - c.toX, sy = c.from.y + y - c.toY;
        const bool covered = x >= c.toX && x < c.toX + c.from.w && y >= c.toY &&
                             y < c.toY + c.from.h && sx < kSw && sy < kSh && x >= c.clip.x &&
                             x < c.clip.x + c.clip.w && y >= c.clip.y && y < c.clip.y + c.clip.h;
        const std::uint32_t was = before[std::size_t(y) * kW + x];
        // An opaque source blends by the fade alone.
        const std::uint32_t want = !covered ? was
                                   : (c.blend && c.mod.a == 0)
                                       ? was
                                       : Expected(Swapped(src[std::size_t(sy) * kSw + sx], c.rgba),
                                                  was, c.mod, c.blend || c.mod.a != 255);
        // Untouched pixels keep their alpha too; drawn ones only their colour matters.
        if (!covered || (c.blend && c.mod.a == 0)
                ? dst[std::size_t(y) * kW + x] != want
                : !Close(dst[std::size_t(y) * kW + x] | 0xff000000u, want))
          ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Compositor, FillsReplaceOrBlendWithinTheClip) {
  struct FillCase {
    const char* name;
    comp::Box r, clip;
    std::uint8_t alpha;
    bool blend;
  };
  const FillCase cases[] = {
      {"opaque", {2, 3, 10, 8}, {0, 0, kW, kH}, 255, true},
      {"translucent", {2, 3, 30, 20}, {0, 0, kW, kH}, 153, true},
      {"replace ignores alpha", {2, 3, 10, 8}, {0, 0, kW, kH}, 40, false},
      {"clipped and past the edge", {-5, -5, 60, 60}, {4, 4, 9, 3}, 77, true},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint32_t> before = Noise(kW * kH, 3);
    std::vector<std::uint32_t> dst = before;
    comp::Picture screen = ScreenOf(dst);
    comp::Canvas(screen).Fill(c.clip, c.r, 250, 100, 7, c.alpha, c.blend);
    const std::uint32_t colour = std::uint32_t(c.blend ? c.alpha : 255) << 24 | 0xfa6407u;
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const bool in =
            x >= std::max(c.r.x, c.clip.x) && x < std::min(c.r.x + c.r.w, c.clip.x + c.clip.w) &&
            y >= std::max(c.r.y, c.clip.y) && y < std::min(c.r.y + c.r.h, c.clip.y + c.clip.h);
        const std::uint32_t was = before[std::size_t(y) * kW + x],
                            got = dst[std::size_t(y) * kW + x];
        if (in ? !Close(got | 0xff000000u, Expected(colour, was, {}, true)) : got != was) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// A gradient's rows spread along the screen: the same pixels as copying its rows drawn out in
// full, through fades, tints and clips, and from any row on.
TEST(Compositor, RowsOfColourAreACopyOfTheRowsDrawnOutInFull) {
  struct RowsCase {
    const char* name;
    comp::Box r, clip;
    int fromRow;
    comp::Mod mod;
  };
  const RowsCase cases[] = {
      {"plain", {3, 2, 30, 20}, {0, 0, kW, kH}, 0, {}},
      {"faded", {3, 2, 30, 20}, {0, 0, kW, kH}, 0, {255, 255, 255, 120}},
      {"tinted and faded", {0, 0, kW, kH}, {0, 0, kW, kH}, 0, {200, 90, 30, 170}},
      {"clipped, from a later row", {-4, 1, 50, 18}, {5, 6, 20, 9}, 7, {255, 255, 255, 255}},
  };
  const int rows = 30;
  std::vector<std::uint32_t> straight = Noise(rows, 11);
  for (std::size_t i = 0; i < straight.size(); i += 5) straight[i] |= 0xff000000u;
  const comp::Picture column = comp::Picture::FromArgb(straight.data(), 1, rows, 1);
  // The same column repeated across the whole width, premultiplied alike.
  std::vector<std::uint32_t> wide(std::size_t(kW) * rows);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < kW; ++x) wide[std::size_t(y) * kW + x] = column.pixels()[y];
  const comp::Picture full = comp::Picture::FromPremultiplied(wide, kW, rows, column.opaque());
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint32_t> before = Noise(kW * kH, 5);
    std::vector<std::uint32_t> got = before, want = before;
    comp::Picture a = ScreenOf(got), b = ScreenOf(want);
    comp::Canvas(a).FillRows(column, c.clip, c.r, c.fromRow, c.mod);
    // Column x of the wide copy lands on screen column x: from.x follows the rectangle.
    const comp::Box from{std::max(0, c.r.x), c.fromRow + std::max(0, -c.r.y), c.r.w, c.r.h};
    comp::Canvas(b).Copy(full, c.clip, from, std::max(0, c.r.x), std::max(0, c.r.y), c.mod, true);
    int wrong = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
      wrong += (got[i] | 0xff000000u) != (want[i] | 0xff000000u);
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(got, before);
  }
}

TEST(Compositor, AScaledCopyTakesThePixelUnderEachCentreAndRoundsItsEdges) {
  // Four colours in 2 × 2 blocks of a 4 × 4 source.
  const std::uint32_t q[4] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
  std::vector<std::uint32_t> src(16);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src[std::size_t(y) * 4 + x] = q[(y / 2) * 2 + x / 2];
  std::vector<std::uint32_t> dst(std::size_t(kW) * kH, 0xff000000u);
  comp::Picture screen = ScreenOf(dst);
  comp::Canvas canvas(screen);
  const comp::Picture pic = comp::Picture::FromArgb(src.data(), 4, 4, 4);
  // 4 → 9.2 pixels wide from x = 2.4: covers columns 2..11, the colour changing at 6.999.
  canvas.CopyScaled(pic, {0, 0, kW, kH}, {0, 0, 4, 4}, 2.4f, 1.6f, 11.6f, 9.6f, {});
  auto at = [&](int x, int y) { return dst[std::size_t(y) * kW + x] | 0xff000000u; };
  EXPECT_EQ(at(1, 5), 0xff000000u);
  EXPECT_EQ(at(12, 5), 0xff000000u);
  EXPECT_EQ(at(5, 1), 0xff000000u);
  EXPECT_EQ(at(5, 10), 0xff000000u);
  EXPECT_EQ(at(2, 2), q[0]);
  EXPECT_EQ(at(6, 5), q[0]);
  EXPECT_EQ(at(7, 5), q[1]);
  EXPECT_EQ(at(11, 9), q[3]);
  EXPECT_EQ(at(2, 9), q[2]);
  // Shrunk to a single pixel: the source pixel under its centre; a half alpha halves it.
  canvas.CopyScaled(pic, {0, 0, kW, kH}, {0, 0, 4, 4}, 20, 20, 21, 21, {255, 255, 255, 128});
  EXPECT_TRUE(Close(at(20, 20), 0xff808080u)) << std::hex << at(20, 20);
}

// The same frames through SDL's software renderer and through the compositor.
class SoftDrawer : public ::testing::Test {
 protected:
  static constexpr int kSw = 96, kSh = 80;
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    for (int i = 0; i < 2; ++i) {
      surface[i] = SDL_CreateRGBSurfaceWithFormat(0, kSw, kSh, 32, SDL_PIXELFORMAT_ARGB8888);
      ASSERT_TRUE(surface[i]);
      renderer[i] = SDL_CreateSoftwareRenderer(surface[i]);
      ASSERT_TRUE(renderer[i]);
      drawer[i] = std::make_unique<SdlDrawer>(
          renderer[i], SystemFonts(), engine::FontFace::SimplifiedChinese, DrawerLimits{},
          i == 0 ? DrawerRoute::Renderer : DrawerRoute::Compositor);
    }
    ASSERT_FALSE(drawer[0]->composited());
    ASSERT_TRUE(drawer[1]->composited());
    drawer[1]->SetSoftTarget(surface[1]);
  }
  void TearDown() override {
    for (int i = 0; i < 2; ++i) {
      drawer[i].reset();
      if (renderer[i]) SDL_DestroyRenderer(renderer[i]);
      if (surface[i]) SDL_FreeSurface(surface[i]);
    }
    TTF_Quit();
  }
  // Channels further apart than 3 (SDL rounds each blend down, pixman to nearest). own: the
  // compositor drew on its own screen.
  int Differ(bool own = false) {
    int n = 0;
    const comp::Picture& screen = drawer[1]->screen();
    for (int y = 0; y < kSh; ++y) {
      const auto* a = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(surface[0]->pixels) + y * surface[0]->pitch);
      const auto* b =
          own ? screen.pixels() + std::ptrdiff_t(y) * screen.pitch()
              : reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(surface[1]->pixels) + y * surface[1]->pitch);
      for (int x = 0; x < kSw; ++x)
        for (int shift : {0, 8, 16})
          if (std::abs(Chan(a[x], shift) - Chan(b[x], shift)) > 3) {
            ++n;
            break;
          }
    }
    return n;
  }
  void Draw(const engine::DrawList& dl) {
    for (int i = 0; i < 2; ++i) {
      drawer[i]->Draw(dl, kSw, kSh);
      SDL_RenderFlush(renderer[i]);
    }
  }
  SDL_Surface* surface[2] = {};
  SDL_Renderer* renderer[2] = {};
  std::unique_ptr<SdlDrawer> drawer[2];
};

TEST_F(SoftDrawer, GivesTheRenderersPicture) {
  using render_test::Solid;
  using render_test::SpriteCmd;
  using render_test::TextCmd;
  engine::DrawList dl = render_test::Frame(kSw, kSh, {0.2f, 0.5f, 0.7f, 1});
  auto face = Solid(16, 16, {200, 30, 40, 255});
  auto glass = Solid(40, 30, {250, 250, 250, 140});
  dl.cmds.push_back(SpriteCmd(face, {4, 4, 16, 16}));
  auto faded = SpriteCmd(face, {24, 4, 16, 16});
  faded.color = {1, 1, 1, 0.35f};
  dl.cmds.push_back(faded);
  auto tinted = SpriteCmd(glass, {10, 10, 40, 30});  // translucent, tinted and faded
  tinted.color = {0.9f, 0.6f, 0.2f, 0.7f};
  dl.cmds.push_back(tinted);
  engine::DrawCmd dim;
  dim.kind = engine::DrawCmd::Kind::Rect;
  dim.dst = {0, 40, float(kSw), 40};
  dim.color = {0, 0, 0, 0.45f};
  dl.cmds.push_back(dim);
  auto clipped = SpriteCmd(face, {60, 50, 30, 30});
  clipped.clip = true;
  clipped.clipRect = {66, 55, 12, 40};
  dl.cmds.push_back(clipped);
  dl.cmds.push_back(TextCmd("录取 OK", {4, 44, 90, 30}, 18, {1, 1, 1, 0.8f}));
  // A gradient (rows of one colour) stretched, and a ring with a clear middle at its size.
  auto gradient = std::make_shared<engine::ImageData>();
  gradient->width = 4;
  gradient->height = 32;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 4; ++x)
      gradient->rgba.insert(
          gradient->rgba.end(),
          {std::uint8_t(y * 8), 90, std::uint8_t(255 - y * 8), std::uint8_t(120 + y * 4)});
  auto shaded = SpriteCmd(gradient, {50, 2, 30, 70});
  shaded.color = {1, 0.8f, 1, 0.9f};
  dl.cmds.push_back(shaded);
  auto ring = Solid(64, 64, {20, 200, 90, 255});
  for (int y = 8; y < 56; ++y)
    for (int x = 8; x < 56; ++x) ring->rgba[(std::size_t(y) * 64 + x) * 4 + 3] = 0;
  dl.cmds.push_back(SpriteCmd(ring, {30, 12, 64, 64}));
  // Several frames: the drawer bakes steady tints after a few, changing the path they take.
  for (int i = 0; i < 6; ++i) {
    Draw(dl);
    EXPECT_EQ(Differ(), 0) << "frame " << i;
  }
  // A region redraw writes the same pixels as well.
  dl.cmds[1].color.a = 0.8f;
  std::vector<SDL_Rect> rects{{20, 0, 30, 25}};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(drawer[i]->DrawRegions(dl, kSw, kSh, rects.data(), 1));
    SDL_RenderFlush(renderer[i]);
  }
  EXPECT_EQ(Differ(), 0);
}

std::shared_ptr<engine::ImageData> NoisePicture(const char* name, int w, int h) {
  auto img = std::make_shared<engine::ImageData>();
  img->name = name;
  img->width = w;
  img->height = h;
  const std::vector<std::uint32_t> px = Noise(w * h, 5);
  img->rgba.resize(std::size_t(w) * h * 4);
  std::memcpy(img->rgba.data(), px.data(), img->rgba.size());
  return img;
}

TEST_F(SoftDrawer, ANewSizeIsMadeOnAWorkerAndUsedFromTheNextFrame) {
  engine::DrawList dl = render_test::Frame(kSw, kSh);
  dl.cmds.push_back(render_test::SpriteCmd(NoisePicture("portrait", 64, 64), {10, 8, 41, 45}));
  Draw(dl);
  // The frame that asked drew the picture scaled from its pixels.
  EXPECT_EQ(drawer[1]->stats().spriteRasters, 0u);
  EXPECT_EQ(drawer[1]->stats().directDraws, 1u);
  EXPECT_EQ(drawer[0]->stats().spriteRasters, 1u);
  Draw(dl);
  EXPECT_EQ(drawer[1]->stats().spriteRasters, 1u);
  EXPECT_EQ(drawer[1]->stats().directDraws, 1u);
  EXPECT_EQ(Differ(), 0);  // the worker's copy is the one made in place
}

// Copies whose worker the test drives: they run when it says, never on a thread's timing.
struct DrivenPool {
  std::deque<std::function<void()>> tasks;
  std::shared_ptr<engine::JobPool> pool = std::make_shared<engine::JobPool>(
      [this](std::function<void()> task) { tasks.push_back(std::move(task)); });
  void RunAll() {
    while (!tasks.empty()) {
      auto t = std::move(tasks.front());
      tasks.pop_front();
      t();
    }
  }
};

TEST_F(SoftDrawer, AWindowTakesAWorkerMadeCopyWhenItIsReady) {
  // A scaled software window: the compositor's own screen, frames that follow the clock.
  DrivenPool worker;
  drawer[1]->SetSoftTarget(nullptr);
  drawer[1]->SetRepeatable(false);
  drawer[1]->SetJobPool(worker.pool);
  engine::DrawList dl = render_test::Frame(kSw, kSh);
  dl.cmds.push_back(render_test::SpriteCmd(NoisePicture("portrait", 64, 64), {10, 8, 41, 45}));
  Draw(dl);
  Draw(dl);  // the worker has not run: still drawn scaled, nothing waited for
  EXPECT_EQ(drawer[1]->stats().spriteRasters, 0u);
  EXPECT_EQ(drawer[1]->stats().directDraws, 2u);
  worker.RunAll();
  Draw(dl);
  EXPECT_EQ(drawer[1]->stats().spriteRasters, 1u);
  EXPECT_EQ(drawer[1]->stats().directDraws, 2u);
  EXPECT_EQ(Differ(true), 0);  // the worker's copy is the one made in place
}

TEST_F(SoftDrawer, OnAGpuAWorkerMadeCopyIsUploadedWhenItIsReady) {
  // The renderer's route with frames that follow the clock, as a GPU window draws.
  DrivenPool worker;
  drawer[1] =
      std::make_unique<SdlDrawer>(renderer[1], SystemFonts(), engine::FontFace::SimplifiedChinese,
                                  DrawerLimits{}, DrawerRoute::Renderer);
  drawer[1]->SetRepeatable(false);
  drawer[1]->SetJobPool(worker.pool);
  engine::DrawList dl = render_test::Frame(kSw, kSh);
  dl.cmds.push_back(render_test::SpriteCmd(NoisePicture("portrait", 64, 64), {10, 8, 41, 45}));
  Draw(dl);
  EXPECT_EQ(drawer[1]->stats().spriteRasters, 0u);
  EXPECT_EQ(drawer[1]->stats().directDraws, 1u);
  worker.RunAll();
  Draw(dl);
  EXPECT_EQ(drawer[1]->stats().spriteRasters, 1u);
  EXPECT_EQ(drawer[1]->stats().directDraws, 1u);
  EXPECT_EQ(Differ(), 0);  // uploaded from the worker's buffer: the copy made here
}

TEST_F(SoftDrawer, CopiesStillBeingMadeAreFinishedWhenTheDrawerGoes) {
  engine::DrawList dl = render_test::Frame(kSw, kSh);
  for (int i = 0; i < 8; ++i)
    dl.cmds.push_back(render_test::SpriteCmd(NoisePicture("portrait", 200, 200),
                                             {float(i * 10), 0, 33.0f + i, 40}));
  Draw(dl);
  drawer[1].reset();
  drawer[1] = std::make_unique<SdlDrawer>(renderer[1], FontFiles{}, engine::FontFace::Japanese);
}

}  // namespace
