// text_fit_test.cpp: texts that shrink to fit their box and are cut at its edges, measured by
// the headless backend's fonts.
#include <gtest/gtest.h>

#include <memory>

#include "engine/backends/headless/headless_backend.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "tests/render/render_support.h"

namespace {

using namespace engine;

// White text on the black of a frame without a camera.
bool Ink(render_test::Rgba p) {
  // One channel is enough for white on black. Antialiased edge pixels of 120 or less do not count,
  // so a faint fringe just outside the box is not taken for ink.
  return p.r > 120;
}

class TextFit : public ::testing::Test {
 protected:
  // The world needs its backend before a test measures text. The screen and its safe area are set
  // to the backend's default size, so a world coordinate and a pixel differ only in the direction
  // of y.
  void SetUp() override {
    BackendOptions opt;  // 640 × 1136: one pixel per design unit
    backend = CreateHeadlessBackend(opt, mixer);
    ASSERT_TRUE(backend);
    world = std::make_unique<World>();
    world->SetBackend(backend.get());
    world->SetScreen(640, 1136, {0, 0, 640, 1136});
  }
  // Adds a best-fit text to the world. fontSize is the largest size that may be chosen and minSize
  // the smallest; clipping stays on, so what is still too big at minSize must be cut at the
  // rectangle.
  Text* Box(const std::string& text, Vector2 size, float fontSize, float minSize) {
    auto* o = CreateObject("box");
    o->rect.Place({0.5f, 0.5f}, {0, 0}, size);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->lineSpacing = 1.2f;
    t->alignment = TextAnchor::UpperCenter;
    t->bestFit = true;
    t->minFontSize = minSize;
    t->clipToRect = true;
    return t;
  }
  // The frame as drawn; its text command.
  DrawCmd Draw(ImageData* img = nullptr) {
    // Layout comes first, because the tests read the rectangle, fittedFontSize and extent it
    // leaves behind, and the draw list is built from them.
    world->Layout();
    DrawList dl = world->BuildDrawList();
    backend->Render(dl);
    if (img) *img = backend->Capture();
    for (const auto& c : dl.cmds)
      if (c.kind == DrawCmd::Kind::Text) return c;
    ADD_FAILURE() << "no text drawn";
    return {};
  }
  Mixer mixer;
  std::unique_ptr<Backend> backend;
  std::unique_ptr<World> world;
};

TEST_F(TextFit, ASevenLineTextShrinksIntoItsBoxAndAShortOneKeepsItsSize) {
  Text* t = Box("第一行文字\n第二行文字\n第三行文字\n第四行文字\n第五行\n第六行\n第七行",
                {480, 190}, 28, 15);
  ImageData img;
  DrawCmd cmd = Draw(&img);
  EXPECT_LT(t->fittedFontSize, 28);
  EXPECT_GE(t->fittedFontSize, 15);
  EXPECT_GT(t->extent.y, 0);
  EXPECT_LE(t->extent.y, 190.5f);
  EXPECT_LE(t->extent.x, 480.5f);
  EXPECT_FLOAT_EQ(cmd.fontSize, t->fittedFontSize);
  const Rect& r = t->gameObject()->rect.world;  // y up, one unit a pixel
  // World y grows upwards and image rows grow downwards, so both edges are flipped: a world y of
  // 400 is row 736.
  const int top = int(1136 - r.yMax()), bottom = int(1136 - r.y);
  EXPECT_GT(render_test::Count(img, 0, bottom - 40, 640, bottom, Ink), 0)
      << "the last line reaches the bottom of the box";
  // The rows next to the box's edges are left out of both counts, which allows for edges that fall
  // between pixels.
  EXPECT_EQ(render_test::Count(img, 0, bottom + 1, 640, 1136, Ink), 0);
  EXPECT_EQ(render_test::Count(img, 0, 0, 640, top - 1, Ink), 0);

  // The same component must grow back to 28, so fitting has to start from fontSize and not from
  // the last fitted size.
  t->text = "短";
  Draw();
  EXPECT_FLOAT_EQ(t->fittedFontSize, 28);
}

TEST_F(TextFit, WhatDoesNotFitAtTheSmallestSizeIsCutAtTheBox) {
  // At size 14 with line spacing 1.2 the 30 lines need about 30 × 16.8 = 504 units, far more than
  // the box's 100.
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "很长很长的一行\n";
  Text* t = Box(lines, {300, 100}, 28, 14);
  ImageData img;
  DrawCmd cmd = Draw(&img);
  EXPECT_FLOAT_EQ(t->fittedFontSize, 14);
  EXPECT_GT(t->extent.y, 100);
  ASSERT_TRUE(cmd.clip);
  EXPECT_EQ(cmd.clipRect, cmd.dst);
  const Rect& r = t->gameObject()->rect.world;
  EXPECT_EQ(render_test::Count(img, 0, int(1136 - r.y) + 1, 640, 1136, Ink), 0);
}

}  // namespace
