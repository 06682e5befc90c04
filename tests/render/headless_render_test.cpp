// headless_render_test.cpp: what the headless backend draws, read back through Capture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/backends/headless/headless_backend.h"
#include "tests/render/render_support.h"

namespace {

using namespace engine;
using namespace render_test;

// Renders hand-built draw lists through the headless backend and checks the pixels that come back.
// Each test fills a DrawList, passes it to the fixture's Draw, which renders and captures in one
// step, and then compares single pixels or counts those matching a colour predicate in a half-open
// box. The fixture creates a new 240 × 200 backend for each test and joins it to its own mixer.
// The last test draws nothing: it steps frames by hand and watches the clock and the mixer advance
// together.
class HeadlessRender : public ::testing::Test {
 protected:
  static constexpr int kW = 240, kH = 200;
  void SetUp() override {
    BackendOptions opt;
    opt.width = kW;
    opt.height = kH;
    backend = CreateHeadlessBackend(opt, mixer);
    ASSERT_TRUE(backend);
  }
  // Capture reads back what Render has just drawn, so the order matters. The image is returned by
  // value, which lets a test draw again on the same backend and still hold the earlier picture.
  ImageData Draw(const DrawList& dl) {
    backend->Render(dl);
    return backend->Capture();
  }
  // Declared before the backend, which receives it at creation. Members are destroyed in reverse
  // order, so the backend goes first and the mixer outlives it.
  Mixer mixer;
  std::unique_ptr<Backend> backend;
};

TEST_F(HeadlessRender, CaptureIsTheScreenWithClearBarsAndOpaqueViewport) {
  DrawList dl = Frame(kW, kH);
  dl.clear = {1, 0, 0, 1};
  // Covers x 20 to 219 and y 10 to 189, leaving bars of 20 pixels at the sides and 10 above and
  // below. The samples below take the first and last pixel inside, and x = 220 as the first one
  // outside.
  dl.viewport = {20, 10, 200, 180};
  dl.background = {0, 0, 0, 0.1f};  // camera alpha does not make the screen transparent
  const ImageData img = Draw(dl);
  ASSERT_EQ(img.width, kW);
  ASSERT_EQ(img.height, kH);
  ASSERT_EQ(img.rgba.size(), std::size_t(kW) * kH * 4);
  EXPECT_TRUE(Near(At(img, 5, 100), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 235, 195), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 20, 10), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 219, 189), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(img, 220, 100), {255, 0, 0, 255}));
  // Starting at 3 and stepping by 4 visits just the alpha bytes, in the bars as well as in the
  // viewport.
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) ASSERT_EQ(img.rgba[i], 255);
}

// The expected box is half-open: x1 and y1 lie one past the last coloured pixel, so its area is
// (x1 - x0) * (y1 - y0). Four zeros mean that nothing may be coloured.
struct FillCase {
  const char* name;
  bool withSprite;
  FillMethod method;
  float amount;
  // Expected coloured part of the 100 × 60 rectangle at (40, 40).
  int x0, y0, x1, y1;
};

class FillAmount : public HeadlessRender, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillAmount, ColoursOnlyTheFilledPart) {
  const FillCase& c = GetParam();
  DrawList dl = Frame(kW, kH);
  DrawCmd cmd =
      SpriteCmd(c.withSprite ? Solid(16, 16, {255, 255, 255, 255}) : nullptr, {40, 40, 100, 60});
  cmd.color = {1, 0, 0, 1};
  cmd.fillMethod = c.method;
  cmd.fillAmount = c.amount;
  dl.cmds.push_back(cmd);
  const ImageData img = Draw(dl);
  const int filled = (c.x1 - c.x0) * (c.y1 - c.y0);
  // The whole screen is counted first, then the expected box alone. Both giving the same number
  // means that the box is completely filled and that no red lies outside it.
  EXPECT_EQ(Count(img, 0, 0, kW, kH, Reddish), filled);
  if (filled > 0) {
    EXPECT_EQ(Count(img, c.x0, c.y0, c.x1, c.y1, Reddish), filled);
  }
}

// A horizontal fill keeps the left part: 0.5 of 100 columns is x 40 to 90, and 0.25 is x 40 to 65.
// A vertical fill keeps the bottom: 0.5 of 60 rows is y 70 to 100. An amount of 1.5 acts as 1, and
// FillMethod::None ignores its 0.2. The case names become test names, so they must be unique and
// hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Render, FillAmount,
    ::testing::Values(
        FillCase{"HorizontalHalf", true, FillMethod::Horizontal, 0.5f, 40, 40, 90, 100},
        FillCase{"VerticalHalfFromBottom", true, FillMethod::Vertical, 0.5f, 40, 70, 140, 100},
        FillCase{"Empty", true, FillMethod::Horizontal, 0.0f, 0, 0, 0, 0},
        FillCase{"OverFullClamps", true, FillMethod::Vertical, 1.5f, 40, 40, 140, 100},
        FillCase{"NoSpriteIsAPlainRect", false, FillMethod::None, 0.2f, 40, 40, 140, 100},
        FillCase{"NoSpriteFilled", false, FillMethod::Horizontal, 0.25f, 40, 40, 65, 100}),
    [](const auto& p) { return std::string(p.param.name); });

// 30 × 30 sprite with 10-pixel borders: four coloured corners, grey edges, white centre.
std::shared_ptr<ImageData> Panel() {
  auto img = Solid(30, 30, {128, 128, 128, 255});
  // Paints a half-open box, writing colour only; alpha keeps the 255 from Solid. Later calls
  // overwrite earlier ones, so the black detail has to be painted after the red corner that
  // contains it.
  auto set = [&](int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        std::uint8_t* p = &img->rgba[(std::size_t(y) * 30 + x) * 4];
        p[0] = std::uint8_t(c.r);
        p[1] = std::uint8_t(c.g);
        p[2] = std::uint8_t(c.b);
      }
    }
  };
  set(0, 0, 10, 10, {255, 0, 0, 255});
  set(20, 0, 30, 10, {0, 255, 0, 255});
  set(0, 20, 10, 30, {0, 0, 255, 255});
  set(20, 20, 30, 30, {255, 255, 0, 255});
  set(10, 10, 20, 20, {255, 255, 255, 255});
  set(2, 2, 4, 4, {0, 0, 0, 255});  // a detail inside the corner that scaling would smear
  for (int& b : img->border) b = 10;
  return img;
}

TEST_F(HeadlessRender, NineSliceKeepsCornersUnscaledAndStretchesTheRest) {
  auto panel = Panel();
  DrawList dl = Frame(kW, kH, Color::Black());
  dl.cmds.push_back(SpriteCmd(panel, {20, 20, 180, 120}));
  const ImageData img = Draw(dl);
  // The target ends at x = 200 and y = 140, so the far corners start at 190 and 130, matching 20
  // in the source. A tolerance of 0 demands exact copies, which any resampling of the black detail
  // would break.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const Rgba src = At(*panel, x, y);
      ASSERT_TRUE(Near(At(img, 20 + x, 20 + y), src, 0)) << x << "," << y;
      ASSERT_TRUE(Near(At(img, 190 + x, 20 + y), At(*panel, 20 + x, y), 0));
      ASSERT_TRUE(Near(At(img, 20 + x, 130 + y), At(*panel, x, 20 + y), 0));
      ASSERT_TRUE(Near(At(img, 190 + x, 130 + y), At(*panel, 20 + x, 20 + y), 0));
    }
  }
  EXPECT_TRUE(Near(At(img, 110, 80), {255, 255, 255, 255}, 0));  // centre
  EXPECT_TRUE(Near(At(img, 110, 25), {128, 128, 128, 255}, 0));  // top edge
  EXPECT_TRUE(Near(At(img, 25, 80), {128, 128, 128, 255}, 0));   // left edge
}

TEST_F(HeadlessRender, NineSliceBorderScaleAndTooSmallTargets) {
  DrawList dl = Frame(kW, kH, Color::Black());
  DrawCmd big = SpriteCmd(Panel(), {10, 10, 120, 100});
  big.borderScale = 2;  // corners become 20 × 20
  dl.cmds.push_back(big);
  dl.cmds.push_back(SpriteCmd(Panel(), {180, 150, 12, 8}));  // smaller than its borders
  const ImageData img = Draw(dl);
  // Offset 17 is red only if the corner really grew to 20 pixels; at scale 1 it would lie past the
  // 10-pixel corner. The detail at source pixels 2 to 3 now covers offsets 4 to 7, so offset 5 is
  // black.
  EXPECT_TRUE(Near(At(img, 10 + 17, 10 + 17), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(Near(At(img, 10 + 5, 10 + 5), {0, 0, 0, 255}, 0));  // the detail, doubled
  // Borders of 10 + 10 don't fit into 12 × 8, so the corners must shrink. Their colours may mix a
  // little, hence the tolerance of 40, but opposite corners must still be recognisable.
  EXPECT_TRUE(Near(At(img, 180, 150), {255, 0, 0, 255}, 40));
  EXPECT_TRUE(Near(At(img, 190, 156), {255, 255, 0, 255}, 40));
}

TEST_F(HeadlessRender, ColourAndAlphaModulateSpritesAndRects) {
  DrawList dl = Frame(kW, kH, Color::Black());
  DrawCmd s = SpriteCmd(Solid(8, 8, {255, 255, 255, 255}), {10, 10, 50, 50});
  s.color = {1, 0, 0, 0.5f};
  dl.cmds.push_back(s);
  DrawCmd half = SpriteCmd(Solid(8, 8, {0, 255, 0, 128}), {70, 10, 50, 50});  // sprite alpha
  dl.cmds.push_back(half);
  DrawCmd r;
  r.kind = DrawCmd::Kind::Rect;
  r.dst = {130, 10, 50, 50};
  r.color = {0, 0, 1, 0.25f};
  dl.cmds.push_back(r);
  const ImageData img = Draw(dl);
  // Over black, each result is the colour times its alpha: 255 * 0.5 is about 128, a sprite alpha
  // of 128 gives 128 again, and 255 * 0.25 is about 64. The tolerance of 3 absorbs rounding.
  EXPECT_TRUE(Near(At(img, 35, 35), {128, 0, 0, 255}, 3));
  EXPECT_TRUE(Near(At(img, 95, 35), {0, 128, 0, 255}, 3));
  EXPECT_TRUE(Near(At(img, 155, 35), {0, 0, 64, 255}, 3));
}

TEST_F(HeadlessRender, PreserveAspectLettersTheSpriteInsideItsRect) {
  DrawList dl = Frame(kW, kH);
  DrawCmd s = SpriteCmd(Solid(40, 20, {255, 0, 0, 255}), {20, 20, 100, 100});
  s.preserveAspect = true;
  dl.cmds.push_back(s);
  const ImageData img = Draw(dl);
  // A 40 × 20 sprite in a 100 × 100 box scales by 2.5 to 100 × 50. Centred, it starts at y = 20 +
  // (100 - 50) / 2 = 45 and ends at 95.
  EXPECT_EQ(Count(img, 0, 0, kW, kH, Reddish), 100 * 50);
  EXPECT_EQ(Count(img, 20, 45, 120, 95, Reddish), 100 * 50);
}

TEST_F(HeadlessRender, ClipRectLimitsDrawing) {
  DrawList dl = Frame(kW, kH);
  DrawCmd s = SpriteCmd(Solid(4, 4, {255, 0, 0, 255}), {0, 0, float(kW), float(kH)});
  s.clip = true;
  s.clipRect = {50, 50, 60, 40};
  dl.cmds.push_back(s);
  DrawCmd t = TextCmd("人人人人人人", {0, 0, float(kW), 100}, 40, {1, 0, 0, 1});
  t.clip = true;
  t.clipRect = {50, 50, 60, 40};
  dl.cmds.push_back(t);
  DrawCmd hidden = s;
  hidden.clipRect = {10, 10, 0, 30};  // empty clip: nothing at all
  dl.cmds.push_back(hidden);
  DrawCmd after = SpriteCmd(Solid(4, 4, {255, 0, 0, 255}), {200, 150, 10, 10});  // clip off again
  dl.cmds.push_back(after);
  const ImageData img = Draw(dl);
  // The text is as red as the sprite beneath it, so inside the clip it adds nothing to the count,
  // while a glyph pixel that escaped would. The total is 2400 for the clip box plus 100 for the
  // last sprite, whose clip is off.
  EXPECT_EQ(Count(img, 0, 0, kW, kH, Reddish), 60 * 40 + 100);
  EXPECT_EQ(Count(img, 50, 50, 110, 90, Reddish), 60 * 40);
}

TEST_F(HeadlessRender, CjkTextHasDarkGlyphPixelsInsideItsRect) {
  for (FontFace face : {FontFace::SimplifiedChinese, FontFace::Japanese}) {
    backend->SetFontFace(face);
    DrawList dl = Frame(kW, kH);
    dl.cmds.push_back(TextCmd("人录取!", {10, 10, 220, 60}, 32));
    dl.cmds.push_back(TextCmd("応募者", {10, 100, 220, 60}, 32));
    const ImageData img = Draw(dl);
    EXPECT_GT(Count(img, 10, 10, 230, 70, Dark), 150) << int(face);
    EXPECT_GT(Count(img, 10, 100, 230, 160, Dark), 150) << int(face);
    // The screen total equals the sum of both boxes only if no dark pixel falls outside them.
    EXPECT_EQ(Count(img, 0, 0, kW, kH, Dark),
              Count(img, 10, 10, 230, 70, Dark) + Count(img, 10, 100, 230, 160, Dark));
  }
}

TEST_F(HeadlessRender, ColourMarkupDrawsEachRunInItsColour) {
  DrawList dl = Frame(kW, kH);
  dl.cmds.push_back(TextCmd("<color=red>红红红</color>黑黑黑", {10, 10, 230, 60}, 32));
  DrawCmd faded = TextCmd("<color=#ff0000ff>红红红</color>", {10, 100, 230, 60}, 32);
  // The markup replaces the black but is still multiplied by the 0.5 alpha. Over white that gives
  // about (255, 128, 128), too pale for Reddish, so the last check uses its own predicate.
  faded.color = {0, 0, 0, 0.5f};  // markup colours take the text's alpha too
  dl.cmds.push_back(faded);
  const ImageData img = Draw(dl);
  // Three 32-pixel glyphs per run: red in the first 96 pixels, black after them.
  EXPECT_GT(Count(img, 10, 10, 100, 70, Reddish), 100);
  // The red run ends near x = 10 + 96 = 106. Counting stops at 100 on one side and resumes at 112
  // on the other, so glyph edges at the join don't matter.
  EXPECT_EQ(Count(img, 112, 10, 240, 70, Reddish), 0);
  EXPECT_GT(Count(img, 112, 10, 240, 70, Dark), 100);
  EXPECT_EQ(Count(img, 10, 100, 240, 160, Reddish), 0);
  EXPECT_GT(Count(img, 10, 100, 240, 160, [](Rgba p) { return p.r > 240 && p.g < 150; }), 50);
}

TEST_F(HeadlessRender, UnknownTagsStayVisible) {
  DrawList plain = Frame(kW, kH), tagged = Frame(kW, kH);
  plain.cmds.push_back(TextCmd("xx", {10, 10, 230, 60}, 32));
  tagged.cmds.push_back(TextCmd("<i>xx</i>", {10, 10, 230, 60}, 32));
  const int a = Count(Draw(plain), 0, 0, kW, kH, Dark);
  const int b = Count(Draw(tagged), 0, 0, kW, kH, Dark);
  // The tag's characters are drawn as text, making nine glyphs instead of two, so the ink must
  // more than double.
  EXPECT_GT(b, a * 2);
}

TEST_F(HeadlessRender, TextWrapsInsideItsWidthAndAtLineBreaks) {
  DrawList dl = Frame(kW, kH);
  // Seventeen glyphs of 20 pixels need about 340 pixels, so a width of 100 holds five per line and
  // forces at least four lines.
  dl.cmds.push_back(TextCmd("这是一段很长的中文文本用来测试换行", {10, 10, 100, 180}, 20));
  const ImageData img = Draw(dl);
  EXPECT_EQ(Count(img, 111, 0, kW, kH, Dark), 0);     // nothing right of the width
  EXPECT_GT(Count(img, 10, 60, 110, 120, Dark), 50);  // the later lines
  // An explicit break: two separated bands of ink.
  DrawList br = Frame(kW, kH);
  br.cmds.push_back(TextCmd("中中中\n中中中", {10, 10, 220, 180}, 24));
  const ImageData two = Draw(br);
  std::vector<int> rows;
  for (int y = 0; y < kH; ++y) rows.push_back(Count(two, 0, y, kW, y + 1, Dark));
  int bands = 0;
  // A band starts at an inked row that follows a blank one. The glyph 中 has a stroke down its full
  // height, so a line of it has no blank row inside and counts once.
  for (int y = 1; y < kH; ++y) bands += rows[y] > 0 && rows[y - 1] == 0 ? 1 : 0;
  EXPECT_EQ(bands, 2);
}

TEST_F(HeadlessRender, LineSpacingSpreadsLines) {
  // Returns the lowest row with dark pixels, or 0 if there are none.
  auto inkBottom = [&](float spacing) {
    DrawList dl = Frame(kW, kH);
    DrawCmd t = TextCmd("一\n一", {10, 10, 220, 180}, 24);
    t.lineSpacing = spacing;
    dl.cmds.push_back(t);
    const ImageData img = Draw(dl);
    int last = 0;
    for (int y = 0; y < kH; ++y) last = Count(img, 0, y, kW, y + 1, Dark) ? y : last;
    return last;
  };
  EXPECT_GT(inkBottom(2.0f), inkBottom(1.0f) + 25);
}

TEST_F(HeadlessRender, AVeryLongTextKeepsTheLinesNearItsAnchor) {
  // Four hundred lines outgrow any texture: an upper anchor keeps the first, a lower the last.
  std::string text = "<color=red>首</color>\n";
  for (int i = 0; i < 400; ++i) text += "行\n";
  text += "<color=#0000ff>末</color>";
  auto blue = [](Rgba p) { return p.b > 180 && p.r < 90 && p.g < 90; };
  for (TextAnchor a : {TextAnchor::UpperLeft, TextAnchor::LowerLeft}) {
    DrawList dl = Frame(kW, kH);
    DrawCmd t = TextCmd(text, {10, 10, 220, 180}, 20);
    t.align = a;
    dl.cmds.push_back(t);
    const ImageData img = Draw(dl);
    const bool upper = a == TextAnchor::UpperLeft;
    // Comparing the test with a bool checks both directions at once: the anchor's own end of the
    // text must show, and the other end must not.
    EXPECT_EQ(Count(img, 0, 0, kW, 60, Reddish) > 20, upper);
    EXPECT_EQ(Count(img, 0, 140, kW, kH, blue) > 20, !upper);
  }
}

struct Box {
  // The box starts inside out, so the first dark pixel sets all four sides. Without ink x1 stays
  // -1, which the alignment test checks before using the box.
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

Box InkBox(const ImageData& img) {
  Box b;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (!Dark(At(img, x, y))) continue;
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x + 1);
      b.y1 = std::max(b.y1, y + 1);
    }
  }
  return b;
}

TEST_F(HeadlessRender, NineAlignmentsPlaceTheTextBlock) {
  const PixelRect r{20, 20, 200, 160};
  // Relies on TextAnchor running row by row from the upper left: a % 3 is the column and a / 3 the
  // row. Two 40-pixel glyphs are 80 wide, so the expected centres in x are 20 + 40 = 60, 120 and
  // 220 - 40 = 180.
  for (int a = 0; a < 9; ++a) {
    DrawList dl = Frame(kW, kH);
    DrawCmd t = TextCmd("中中", r, 40);
    t.align = static_cast<TextAnchor>(a);
    dl.cmds.push_back(t);
    const Box b = InkBox(Draw(dl));
    ASSERT_GE(b.x1, 0) << a;
    const float cx = (b.x0 + b.x1) * 0.5f, cy = (b.y0 + b.y1) * 0.5f;
    const float wantX = a % 3 == 0 ? r.x + 40 : (a % 3 == 1 ? r.x + r.w / 2 : r.x + r.w - 40);
    const float wantY = a / 3 == 0 ? r.y + 29 : (a / 3 == 1 ? r.y + r.h / 2 : r.y + r.h - 29);
    EXPECT_NEAR(cx, wantX, 8) << "anchor " << a;
    EXPECT_NEAR(cy, wantY, 10) << "anchor " << a;
    EXPECT_GE(b.x0, int(r.x));
    EXPECT_LE(b.x1, int(r.x + r.w));
  }
}

TEST_F(HeadlessRender, ClockAndSilentMixerFollowTheFixedStep) {
  EXPECT_DOUBLE_EQ(backend->Now(), 0.0);
  std::vector<InputEvent> events;
  backend->PollEvents(events);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(backend->Capabilities().fixedStep);
  EXPECT_FALSE(backend->Capabilities().playerWindow);

  auto clip = std::make_shared<AudioClipData>();
  clip->name = "half-second";
  clip->channels = 1;
  clip->sampleRate = mixer.outputRate();
  // Half the output rate in mono samples lasts half a second, which is 30 steps of 1/60.
  clip->pcm.assign(std::size_t(mixer.outputRate() / 2), engine::ToPcm(0.25f));
  mixer.Play(1, clip, 1, 1, false);
  // Stops one step short of the clip's end, at about 0.483 s; the two further steps reach about
  // 0.517 s. The check thus never depends on what happens exactly at the boundary.
  for (int i = 0; i < 29; ++i) backend->EndFrame(1.0 / 60.0);
  EXPECT_NEAR(backend->Now(), 29.0 / 60.0, 1e-9);
  EXPECT_TRUE(mixer.IsPlaying(1));
  for (int i = 0; i < 2; ++i) backend->EndFrame(1.0 / 60.0);
  EXPECT_FALSE(mixer.IsPlaying(1));
}

}  // namespace
