// drawer_cache_test.cpp: texture caching of the drawer: reuse, animating sizes, bounds, no font.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/backends/sdl/sdl_drawer.h"
#include "engine/backends/sdl/sprite_raster.h"
#include "tests/render/render_support.h"

namespace {

using namespace engine;
using namespace render_test;
using engine::sdl::DrawerLimits;
using engine::sdl::FontFiles;
using engine::sdl::SdlDrawer;

// The drawer on its own software renderer, as the headless backend sets it up.
class Drawer : public ::testing::Test {
 protected:
  static constexpr int kW = 160, kH = 120;
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0);
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(surface);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
  }
  void TearDown() override {
    drawer.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    TTF_Quit();
  }
  // The renderer's route by default (the caches a GPU draws from); the compositor draws on the
  // surface, as the headless backend's does.
  void Make(FontFiles fonts, DrawerLimits limits = {},
            engine::sdl::DrawerRoute route = engine::sdl::DrawerRoute::Renderer) {
    drawer = std::make_unique<SdlDrawer>(renderer, std::move(fonts), FontFace::SimplifiedChinese,
                                         limits, route);
    drawer->SetSoftTarget(surface);
  }
  void Draw(const DrawList& dl) {
    drawer->Draw(dl, kW, kH);
    SDL_RenderFlush(renderer);
  }
  int Ink() {
    int n = 0;
    const auto* px = static_cast<const std::uint32_t*>(surface->pixels);
    for (int i = 0; i < kW * kH; ++i) n += (px[i] & 0xff) < 128 ? 1 : 0;  // blue channel
    return n;
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlDrawer> drawer;
};

TEST_F(Drawer, AStillFrameIsDrawnFromCachedTextures) {
  Make(sdl::SystemFonts());
  DrawList dl = Frame(kW, kH);
  auto face = Solid(64, 64, {10, 20, 30, 255});
  for (int i = 0; i < 6; ++i) dl.cmds.push_back(SpriteCmd(face, {float(i * 25), 10, 24, 24}));
  dl.cmds.push_back(TextCmd("录取", {10, 50, 140, 40}, 20));
  Draw(dl);
  const auto first = drawer->stats();
  EXPECT_EQ(first.spriteRasters, 1u);  // one size, one pre-sized copy
  EXPECT_EQ(first.textRasters, 1u);
  dl.cmds.back().color.a = 0.4f;  // a fade reuses the text texture
  for (int i = 0; i < 5; ++i) Draw(dl);
  EXPECT_EQ(drawer->stats().spriteRasters, 1u);
  EXPECT_EQ(drawer->stats().textRasters, 1u);
  EXPECT_EQ(drawer->stats().directDraws, 0u);
}

TEST_F(Drawer, AnimatingSizesAreScaledByTheRendererUntilTheyHoldStill) {
  Make({});
  auto face = Solid(64, 64, {10, 20, 30, 255});
  for (int f = 0; f < 20; ++f) {
    DrawList dl = Frame(kW, kH);
    dl.cmds.push_back(SpriteCmd(face, {10, 10, 20.0f + float(f) * 3, 20.0f + float(f) * 3}));
    Draw(dl);
  }
  const auto animated = drawer->stats();
  EXPECT_LE(animated.spriteRasters, 3u);
  EXPECT_GE(animated.directDraws, 15u);
  DrawList still = Frame(kW, kH);
  still.cmds.push_back(SpriteCmd(face, {10, 10, 90, 90}));
  for (int f = 0; f < 5; ++f) Draw(still);
  EXPECT_EQ(drawer->stats().spriteRasters, animated.spriteRasters + 1);
  EXPECT_LE(drawer->stats().directDraws, animated.directDraws + 1);
  EXPECT_EQ(Ink(), 90 * 90);  // both paths draw the same rectangle
}

TEST_F(Drawer, ASteadyTintIsBakedAndLooksLikeTheModulatedDraw) {
  Make({});
  auto face = Solid(64, 64, {200, 100, 40, 255});
  DrawList dl = Frame(kW, kH, Color::Black());
  dl.cmds.push_back(SpriteCmd(face, {10, 10, 48, 48}));
  dl.cmds.back().color = {0.5f, 1, 1, 0.45f};
  Draw(dl);                                      // first frame: modulated by the renderer
  EXPECT_EQ(drawer->stats().spriteRasters, 1u);  // the untinted pre-sized copy
  const std::uint32_t modulated = static_cast<const std::uint32_t*>(surface->pixels)[20 * kW + 20];
  const auto before = drawer->stats().spriteRasters;
  for (int i = 0; i < 4; ++i) Draw(dl);  // steady: baked once, then reused
  EXPECT_EQ(drawer->stats().spriteRasters, before + 1);
  const std::uint32_t baked = static_cast<const std::uint32_t*>(surface->pixels)[20 * kW + 20];
  for (int shift : {0, 8, 16}) {
    int m = int((modulated >> shift) & 255), b = int((baked >> shift) & 255);
    EXPECT_NEAR(m, b, 2) << "channel at bit " << shift;
  }
  // A fade changes the tint every frame: nothing more is baked.
  const auto steady = drawer->stats().spriteRasters;
  for (int f = 0; f < 10; ++f) {
    dl.cmds.back().color.a = 0.1f + 0.08f * float(f);
    Draw(dl);
  }
  EXPECT_EQ(drawer->stats().spriteRasters, steady);
}

TEST_F(Drawer, LargeTintedSpritesAreBlendedNotCopied) {
  Make({});
  auto border = Solid(64, 64, {255, 0, 0, 128});
  DrawList dl = Frame(kW, kH, Color::Black());
  dl.cmds.push_back(SpriteCmd(border, {0, 0, float(kW), float(kH)}));  // full screen
  dl.cmds.back().color = {1, 0.5f, 0.5f, 1};
  for (int i = 0; i < 10; ++i) Draw(dl);
  EXPECT_EQ(drawer->stats().spriteRasters, 1u);  // its pre-sized copy, no tinted one
}

TEST_F(Drawer, AFrameLikeSpriteIsDrawnAsItsEdgesWithTheSamePixels) {
  Make({});
  // 8-pixel red edge around a clear middle, like the warning border.
  auto img = std::make_shared<engine::ImageData>();
  img->width = 128;
  img->height = 96;
  img->rgba.assign(std::size_t(128) * 96 * 4, 0);
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 128; ++x)
      if (x < 8 || y < 8 || x >= 120 || y >= 88) {
        std::uint8_t* p = &img->rgba[(std::size_t(y) * 128 + x) * 4];
        p[0] = 255;
        p[3] = 200;
      }
  DrawList dl = Frame(kW, kH, Color::Black());
  dl.background = {0, 0, 1, 1};
  dl.cmds.push_back(SpriteCmd(img, {0, 0, float(kW), float(kH)}));
  dl.cmds.back().color = {1, 1, 1, 0.5f};  // a tint that a blink changes every frame
  Draw(dl);
  EXPECT_EQ(drawer->stats().holeDraws, 1u);
  const auto* px = static_cast<const std::uint32_t*>(surface->pixels);
  auto at = [&](int x, int y) { return px[y * kW + x]; };
  EXPECT_EQ(at(kW / 2, kH / 2) & 0xffffff, 0x0000ffu);  // the middle is the background
  EXPECT_EQ(at(20, kH / 2) & 0xffffff, 0x0000ffu);
  EXPECT_GT((at(2, 2) >> 16) & 255, 40u);  // the edge is blended in
  EXPECT_GT((at(kW - 3, kH - 3) >> 16) & 255, 40u);
  EXPECT_GT((at(kW / 2, kH - 3) >> 16) & 255, 40u);
  EXPECT_GT((at(2, kH / 2) >> 16) & 255, 40u);
}

std::uint8_t Byte(float v) {
  return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A sliced frame: 12-pixel borders around a clear 4 × 4 middle. The edges fade across and are
// uniform along; each side has its own colour and every corner pixel differs.
std::shared_ptr<ImageData> SlicedFrame(bool inkInMiddle, bool edgeVaries) {
  auto img = std::make_shared<ImageData>();
  const int n = 28, c = 12;
  img->width = img->height = n;
  img->rgba.assign(std::size_t(n) * n * 4, 0);
  for (int& b : img->border) b = c;
  auto put = [&](int x, int y, Rgba v) {
    std::uint8_t* p = &img->rgba[(std::size_t(y) * n + x) * 4];
    p[0] = std::uint8_t(v.r), p[1] = std::uint8_t(v.g), p[2] = std::uint8_t(v.b);
    p[3] = std::uint8_t(v.a);
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const bool midX = x >= c && x < n - c, midY = y >= c && y < n - c;
      if (midX && midY) continue;
      const int depth = std::min(std::min(x, y), std::min(n - 1 - x, n - 1 - y));
      const int a = std::max(0, 250 - depth * 24);
      if (midX) put(x, y, {y < c ? 255 : 0, 200, 40, a});                      // top, bottom
      if (midY) put(x, y, {40, x < c ? 255 : 0, 200, a});                      // left, right
      if (!midX && !midY) put(x, y, {x * 9, y * 9, 120, 60 + x * 5 + y * 2});  // corners
    }
  if (inkInMiddle) put(n / 2, n / 2, {255, 255, 255, 255});
  if (edgeVaries) put(c + 1, 2, {0, 0, 0, 255});
  return img;
}

TEST_F(Drawer, ASlicedFrameIsTiledFromASmallCopyWithTheSamePixels) {
  Make({});
  auto img = SlicedFrame(false, false);
  // Larger than one run of edge tiles both ways, so the tiles repeat and the last is cut.
  const PixelRect where{5, 7, 151, 109};
  constexpr float kScale = 1.5f;  // corners 18 × 18
  DrawList dl = Frame(kW, kH, Color::Black());
  dl.background = {0.1f, 0.2f, 0.9f, 1};
  dl.cmds.push_back(SpriteCmd(img, where));
  dl.cmds.back().borderScale = kScale;

  // The full-size copy drawn with the renderer's own colour and alpha modulation.
  SDL_Surface* refSurface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* ref = SDL_CreateSoftwareRenderer(refSurface);
  const int w = int(where.w), h = int(where.h);
  const auto full = sdl::RasterizeSprite(*img, w, h, true, kScale);
  std::vector<std::uint32_t> argb(std::size_t(w) * h);
  for (std::size_t i = 0; i < argb.size(); ++i)
    argb[i] = std::uint32_t(full[i * 4 + 3]) << 24 | std::uint32_t(full[i * 4]) << 16 |
              std::uint32_t(full[i * 4 + 1]) << 8 | full[i * 4 + 2];
  SDL_Texture* tex =
      SDL_CreateTexture(ref, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  SDL_UpdateTexture(tex, nullptr, argb.data(), w * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);

  const auto rastersBefore = drawer->stats().spriteRasters;
  for (const Color tint :
       {Color{1, 1, 1, 1}, Color{1, 0.5f, 0.25f, 0.6f}, Color{0.2f, 1, 1, 0.3f}}) {
    SCOPED_TRACE(::testing::Message() << "tint " << tint.r << " " << tint.g << " " << tint.a);
    dl.cmds.back().color = tint;
    Draw(dl);
    SDL_SetRenderDrawColor(ref, 26, 51, 230, 255);
    SDL_RenderClear(ref);
    SDL_SetTextureColorMod(tex, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(tex, Byte(tint.a));
    const SDL_Rect dst{5, 7, w, h};
    SDL_RenderCopy(ref, tex, nullptr, &dst);
    SDL_RenderFlush(ref);
    const auto* got = static_cast<const std::uint32_t*>(surface->pixels);
    const auto* want = static_cast<const std::uint32_t*>(refSurface->pixels);
    int off = 0;
    for (int i = 0; i < kW * kH; ++i)
      for (int shift : {0, 8, 16}) {
        const int d = int((got[i] >> shift) & 255) - int((want[i] >> shift) & 255);
        off += d > 3 || d < -3;
      }
    EXPECT_EQ(off, 0);
  }
  // Only the small copy was made, once, whatever the tint.
  EXPECT_EQ(drawer->stats().spriteRasters, rastersBefore + 1);
  EXPECT_EQ(drawer->stats().frameDraws, 3u);
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ref);
  SDL_FreeSurface(refSurface);
}

TEST_F(Drawer, OnlyAClearMiddleAndUniformEdgesMakeATiledFrame) {
  struct Case {
    const char* name;
    bool ink, varies;
    PixelRect where;
    bool tiled;
  };
  const Case cases[] = {
      {"frame", false, false, {0, 0, 120, 90}, true},
      {"ink in the middle", true, false, {0, 0, 120, 90}, false},
      {"an edge that changes along its length", false, true, {0, 0, 120, 90}, false},
      {"no larger than its corners", false, false, {0, 0, 20, 90}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make({});
    DrawList dl = Frame(kW, kH, Color::Black());
    dl.cmds.push_back(SpriteCmd(SlicedFrame(c.ink, c.varies), c.where));
    dl.cmds.back().color = {1, 0.3f, 0.3f, 0.8f};
    Draw(dl);
    EXPECT_EQ(drawer->stats().frameDraws, c.tiled ? 1u : 0u);
    // Drawn either way: the top left corner has ink.
    const auto* px = static_cast<const std::uint32_t*>(surface->pixels);
    EXPECT_NE(px[1 * kW + 1] & 0xffffff, 0u);
  }
}

TEST_F(Drawer, AVerticalGradientIsMadeAtItsSizeWithTheResampledPixels) {
  // Opaque (the splash backdrop) and see-through; the second one stretches a 256-row ramp
  // over fewer rows, so the filter averages.
  for (const int alpha : {255, 120}) {
    for (const int rows : {16, 256}) {
      SCOPED_TRACE(::testing::Message() << "alpha " << alpha << ", " << rows << " rows");
      Make({});
      auto img = std::make_shared<ImageData>();
      img->width = 4;
      img->height = rows;
      for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 4; ++x)
          img->rgba.insert(img->rgba.end(),
                           {std::uint8_t(y * 255 / (rows - 1)), 40,
                            std::uint8_t(255 - y * 255 / (rows - 1)), std::uint8_t(alpha)});
      const int w = 150, h = 110;
      DrawList dl = Frame(kW, kH, Color::Black());
      dl.cmds.push_back(SpriteCmd(img, {3, 4, float(w), float(h)}));
      Draw(dl);
      const auto want = sdl::RasterizeSprite(*img, w, h, false, 1);
      const auto* px = static_cast<const std::uint32_t*>(surface->pixels);
      int off = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* q = &want[(std::size_t(y) * w + x) * 4];
          const std::uint32_t got = px[(y + 4) * kW + x + 3];
          const int chans[3][2] = {
              {int(got >> 16) & 255, q[0]}, {int(got >> 8) & 255, q[1]}, {int(got) & 255, q[2]}};
          for (const auto& c : chans) {
            const int expect = c[1] * q[3] / 255;  // over black
            off += std::abs(c[0] - expect) > 2;
          }
        }
      EXPECT_EQ(off, 0);
      EXPECT_EQ(drawer->stats().spriteRasters, 1u);
    }
  }
}

TEST_F(Drawer, OneFontFaceServesEverySize) {
  Make(sdl::SystemFonts());
  if (!drawer->fontAvailable()) GTEST_SKIP() << "no CJK font on this system";
  int i = 0;
  for (int px : {12, 16, 20, 28, 40, 16, 12}) {  // back to earlier sizes too
    DrawList dl = Frame(kW, kH);
    dl.cmds.push_back(TextCmd("录取 " + std::to_string(i++), {0, 0, 150, 100}, float(px)));
    Draw(dl);
  }
  EXPECT_EQ(drawer->stats().fontOpens, 1);
  EXPECT_EQ(drawer->stats().textRasters, 7u);
  EXPECT_GT(Ink(), 0);
}

TEST_F(Drawer, CachesStayWithinTheirBounds) {
  DrawerLimits limits;
  limits.spriteBytes = 4 * 40 * 40 * 4;  // four 40 × 40 textures
  limits.textEntries = 3;
  Make(sdl::SystemFonts(), limits);
  for (int i = 0; i < 30; ++i) {
    DrawList dl = Frame(kW, kH);
    dl.cmds.push_back(SpriteCmd(Solid(8, 8, {0, 0, 0, 255}), {0, 0, 40, 40}));  // new uid
    dl.cmds.push_back(TextCmd("第" + std::to_string(i), {0, 60, 100, 40}, 16));
    Draw(dl);
    EXPECT_LE(drawer->stats().spriteTextures, 5u);
    EXPECT_LE(drawer->stats().textTextures, 4u);
  }
}

TEST_F(Drawer, WithoutAFontTextIsSkippedAndTheRestDrawn) {
  FontFiles none;  // as on a system without CJK fonts
  Make(none);
  EXPECT_FALSE(drawer->fontAvailable());
  DrawList dl = Frame(kW, kH);
  dl.cmds.push_back(TextCmd("人录取!", {0, 0, 160, 60}, 32));
  dl.cmds.push_back(SpriteCmd(nullptr, {0, 100, 10, 10}));
  dl.cmds.back().color = Color::Black();
  Draw(dl);
  EXPECT_EQ(Ink(), 100);
}

TEST_F(Drawer, AnUnreadableFontFileIsReportedAndSkipped) {
  FontFiles broken;
  broken.regular = DESKPICK_TEST_DATA "/not-a-font.ttc";
  Make(broken);
  DrawList dl = Frame(kW, kH);
  dl.cmds.push_back(TextCmd("人录取!", {0, 0, 160, 60}, 32));
  Draw(dl);
  Draw(dl);
  EXPECT_EQ(Ink(), 0);
  EXPECT_FALSE(drawer->fontAvailable());
}

TEST_F(Drawer, BrokenCommandsAreSkippedOrDrawnPlain) {
  Make({});
  auto bad = std::make_shared<ImageData>();
  bad->width = 10;
  bad->height = 10;  // no pixels: drawn as a plain rectangle
  auto face = Solid(8, 8, {0, 0, 0, 255});
  DrawList dl = Frame(kW, kH);
  dl.cmds.push_back(SpriteCmd(bad, {0, 0, 10, 10}));
  dl.cmds.back().color = Color::Black();
  dl.cmds.push_back(SpriteCmd(face, {0, 0, 1e12f, 1e12f}));
  dl.cmds.push_back(SpriteCmd(face, {std::nanf(""), 0, 10, 10}));
  // Zooms far past the screen (SDL's software scaler crashes beyond 32767 pixels).
  dl.cmds.push_back(SpriteCmd(Solid(64, 64, {0, 0, 0, 255}), {-20000, -20000, 40000, 40000}));
  dl.cmds.back().clip = true;
  dl.cmds.back().clipRect = {100, 100, 5, 4};
  dl.cmds.push_back(SpriteCmd(Solid(256, 256, {0, 0, 0, 255}), {-30000, -30000, 60000, 60000}));
  dl.cmds.back().clip = true;
  dl.cmds.back().clipRect = {0, 100, 4, 5};
  dl.cmds.push_back(SpriteCmd(nullptr, {-4e5f, 119, 8e5f, 1}));  // a huge plain rect: one row
  dl.cmds.back().color = Color::Black();
  dl.cmds.push_back(TextCmd("x", {0, 0, 1e30f, 10}, 1e9f));
  Draw(dl);
  EXPECT_EQ(Ink(), 100 + 20 + 20 + kW);
  EXPECT_EQ(drawer->stats().spriteRasters, 0u);
}

// One colour resamples to that colour at every size (a clear one to all zeros), and a large
// picture through the ring of filtered rows matches a straight per-pixel tent filter.
TEST(SpriteRaster, OneColourKeepsItsValueAndLargeResamplesMatchTheFilter) {
  for (const std::array<std::uint8_t, 4> c :
       {std::array<std::uint8_t, 4>{200, 120, 40, 255}, {7, 250, 133, 1}, {90, 90, 90, 0}}) {
    ImageData img;
    img.width = 5;
    img.height = 3;
    for (int i = 0; i < 15; ++i) img.rgba.insert(img.rgba.end(), c.begin(), c.end());
    for (const auto& [w, h] : {std::pair{1, 1}, {4, 2}, {37, 91}, {333, 7}}) {
      const auto out = sdl::RasterizeSprite(img, w, h, false, 1);
      for (std::size_t i = 0; i < out.size(); i += 4) {
        ASSERT_EQ(out[i + 3], c[3]);
        for (int k = 0; k < 3; ++k) ASSERT_EQ(out[i + k], c[3] ? c[k] : 0) << w << "x" << h;
      }
    }
  }
  // Straight-alpha noise, shrunk and grown on each axis: every output pixel against the filter
  // written out directly (premultiplied tent weights over the whole source, in doubles).
  ImageData img;
  img.width = 61;
  img.height = 47;
  std::uint32_t seed = 12345;
  for (int i = 0; i < img.width * img.height * 4; ++i) {
    seed = seed * 1664525u + 1013904223u;
    img.rgba.push_back(std::uint8_t(seed >> 24));
  }
  auto weights = [](int srcLen, int dstLen, int i) {
    std::vector<double> wt(std::size_t(srcLen), 0.0);
    const double ratio = double(srcLen) / dstLen, radius = std::max(1.0, ratio);
    const double c = (i + 0.5) * ratio - 0.5;
    double sum = 0;
    for (int j = int(std::floor(c - radius)) + 1; j <= int(std::ceil(c + radius)) - 1; ++j) {
      const double v = 1.0 - std::abs(j - c) / radius;
      if (v <= 0) continue;
      wt[std::size_t(std::clamp(j, 0, srcLen - 1))] += v;
      sum += v;
    }
    for (double& v : wt) v /= sum;
    return wt;
  };
  for (const auto& [w, h] : {std::pair{23, 140}, {150, 19}}) {
    const auto out = sdl::RasterizeSprite(img, w, h, false, 1);
    for (int y = 0; y < h; ++y) {
      const auto wy = weights(img.height, h, y);
      for (int x = 0; x < w; ++x) {
        const auto wx = weights(img.width, w, x);
        double acc[4] = {0, 0, 0, 0};
        for (int sy = 0; sy < img.height; ++sy)
          for (int sx = 0; sx < img.width; ++sx) {
            const double k = wx[std::size_t(sx)] * wy[std::size_t(sy)];
            if (k == 0) continue;
            const std::uint8_t* p = &img.rgba[(std::size_t(sy) * img.width + sx) * 4];
            for (int ch = 0; ch < 3; ++ch) acc[ch] += k * p[ch] * p[3];
            acc[3] += k * p[3];
          }
        const std::uint8_t* o = &out[(std::size_t(y) * w + x) * 4];
        ASSERT_NEAR(o[3], acc[3], 1.0) << x << "," << y;
        if (acc[3] > 8) {
          for (int ch = 0; ch < 3; ++ch) ASSERT_NEAR(o[ch], acc[ch] / acc[3], 1.0) << x << "," << y;
        }
      }
    }
  }
}

// Noisy pixels, so any change of resampling or blending shows.
std::shared_ptr<ImageData> Noise(int w, int h, std::uint32_t seed, bool seeThrough) {
  auto img = Solid(w, h, {0, 0, 0, 255});
  for (std::size_t i = 0; i < img->rgba.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    img->rgba[i] = std::uint8_t(seed >> 24);
    if (i % 4 == 3 && !seeThrough) img->rgba[i] = 255;
  }
  return img;
}

// Redrawing only the damaged regions of the last frame gives the pixels of a full redraw, frame
// after frame: moves, size animations (scaled copies), fades, fills, frames, text, clips and
// commands coming and going.
TEST_F(Drawer, RedrawnRegionsGiveThePixelsOfAFullRedraw) {
  Make(sdl::SystemFonts(), {}, sdl::DrawerRoute::Compositor);
  SDL_Surface* fullSurface =
      SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* fullRenderer = SDL_CreateSoftwareRenderer(fullSurface);
  SdlDrawer full(fullRenderer, sdl::SystemFonts(), FontFace::SimplifiedChinese);
  full.SetSoftTarget(fullSurface);
  auto back = Noise(kW, kH, 1, false), face = Noise(40, 50, 2, true), bar = Noise(100, 8, 3, false);
  auto border = SlicedFrame(false, false);
  DrawList last;
  int partialFrames = 0, regionPixels = 0;
  for (int f = 0; f < 40; ++f) {
    SCOPED_TRACE(::testing::Message() << "frame " << f);
    DrawList dl = Frame(kW, kH, Color::Black());
    dl.cmds.push_back(SpriteCmd(back, {0, 0, float(kW), float(kH)}));
    // A bar that empties, then a portrait that moves for a while and then grows and settles.
    dl.cmds.push_back(SpriteCmd(bar, {30, 4, 100, 8}));
    dl.cmds.back().fillMethod = FillMethod::Horizontal;
    dl.cmds.back().fillAmount = 1 - float(std::min(f, 20)) / 20;
    const float grow = float(std::clamp(f - 10, 0, 8)) * 3;
    dl.cmds.push_back(SpriteCmd(face, {10 + float(std::min(f, 5)) * 3, 20, 40 + grow, 50 + grow}));
    // A fade that settles on a tint that gets baked.
    dl.cmds.push_back(SpriteCmd(face, {110, 16, 40, 50}));
    dl.cmds.back().color = {1, 0.6f, 0.4f, std::min(1.0f, 0.3f + 0.05f * float(f % 25))};
    // Clipped to a box; half of it hidden.
    dl.cmds.push_back(SpriteCmd(face, {float(f % 7) * 4, 90, 40, 50}));
    dl.cmds.back().clip = true;
    dl.cmds.back().clipRect = {0, 100, 60, 20};
    if (f >= 26 && f < 34) {  // a border whose tint pulses, over everything
      dl.cmds.push_back(SpriteCmd(border, {0, 0, float(kW), float(kH)}));
      dl.cmds.back().color = {1, 0.2f, 0.2f, 0.3f + 0.02f * float(f)};
    }
    if (f % 9 < 5) dl.cmds.push_back(TextCmd(f % 2 ? "录取" : "面试", {100, 80, 60, 30}, 18));
    std::vector<SDL_Rect> rects;
    if (f > 0 && drawer->Damage(dl, last, kW, kH, rects)) {
      ++partialFrames;
      for (const SDL_Rect& r : rects) regionPixels += r.w * r.h;
      if (!rects.empty()) drawer->DrawRegions(dl, kW, kH, rects.data(), int(rects.size()));
    } else {
      drawer->Draw(dl, kW, kH);
    }
    SDL_RenderFlush(renderer);
    last = dl;
    full.Draw(dl, kW, kH);
    SDL_RenderFlush(fullRenderer);
    const auto* got = static_cast<const std::uint32_t*>(surface->pixels);
    const auto* want = static_cast<const std::uint32_t*>(fullSurface->pixels);
    int off = 0;
    for (int i = 0; i < kW * kH; ++i) off += (got[i] & 0xffffff) != (want[i] & 0xffffff);
    ASSERT_EQ(off, 0);
  }
  // Most frames were redrawn in part, and in parts smaller than the screen.
  EXPECT_GE(partialFrames, 20);
  EXPECT_LT(regionPixels, partialFrames * kW * kH / 2);
  SDL_DestroyRenderer(fullRenderer);
  SDL_FreeSurface(fullSurface);
}

}  // namespace
