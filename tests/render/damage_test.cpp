// damage_test.cpp: damage is worked out from two draw lists and a bounds function alone; these
// cases give it boxes by hand, with no renderer.
#include "engine/backends/sdl/damage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::DrawCmd;
using engine::DrawList;
using engine::sdl::CommandBounds;
using engine::sdl::FindDamage;
namespace comp = engine::sdl::comp;

// The screen is 320000 pixels in area, which the cases below measure their damage against.
constexpr int kW = 400, kH = 800;

// Red is a parameter so that a command can change its colour and keep its box. Green stays at 1,
// which kBounds reads as a plain filled rectangle.
DrawCmd Rect(float x, float y, float w, float h, float red = 1) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Rect;
  c.dst = {x, y, w, h};
  c.color = {red, 1, 1, 1};
  return c;
}

// A full-screen frame that inks only its 10-pixel edges (green 0.5 marks it).
DrawCmd Frame(float red) {
  DrawCmd c = Rect(0, 0, kW, kH, red);
  c.color.g = 0.5f;
  return c;
}

DrawList List(std::vector<DrawCmd> cmds) {
  DrawList l;
  l.width = kW;
  l.height = kH;
  l.cmds = std::move(cmds);
  return l;
}

// A rectangle's whole box, a frame's four edges.
const CommandBounds kBounds = [](const DrawCmd& c, std::vector<comp::Box>& out) {
  const int x = int(c.dst.x), y = int(c.dst.y), w = int(c.dst.w), h = int(c.dst.h);
  // The exact float comparison holds because 0.5 has an exact binary form and Frame stores that
  // same value.
  if (c.color.g != 0.5f) {
    out.push_back({x, y, w, h});
    return;
  }
  out.push_back({x, y, w, 10});
  out.push_back({x, y + h - 10, w, 10});
  // The side strips start below the top strip and stop above the bottom one, so the four boxes
  // share no corner pixels and their areas can simply be added.
  out.push_back({x, y + 10, 10, h - 20});
  out.push_back({x + w - 10, y + 10, 10, h - 20});
};

// Overlapping boxes would be counted twice, so the sum equals the pixels covered only when
// Disjoint also holds. 1LL widens the product before it is taken.
long long Area(const std::vector<comp::Box>& boxes) {
  long long a = 0;
  for (const comp::Box& b : boxes) a += 1LL * b.w * b.h;
  return a;
}

bool Disjoint(const std::vector<comp::Box>& boxes) {
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const comp::Box &a = boxes[i], &b = boxes[j];
      // Strict comparisons let boxes that merely share an edge count as disjoint.
      if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) return false;
    }
  return true;
}

TEST(Damage, ChangesAddOnlyThePixelsTheyCover) {
  struct Case {
    const char* name;
    std::vector<DrawCmd> before, now;
    // One flag per command of the earlier list, even where the new list is shorter.
    std::vector<std::uint8_t> unsettled;
    bool partial;
    long long area;
  };
  // The overlapping move spans x 0 to 75 over 50 rows, hence 3750 and not 5000. The last case
  // covers 400 × 410 = 164000 pixels, just over half the screen.
  const Case cases[] = {
      {"nothing changed", {Rect(0, 0, 50, 50)}, {Rect(0, 0, 50, 50)}, {0}, true, 0},
      {"a move covers both places", {Rect(0, 0, 50, 50)}, {Rect(100, 0, 50, 50)}, {0}, true, 5000},
      {"an overlapping move counts its pixels once",
       {Rect(0, 0, 50, 50)},
       {Rect(25, 0, 50, 50)},
       {0},
       true,
       3750},
      // A full-screen frame pulsing: its four edges, not their bounding box (the whole screen).
      {"a frame's edges stay edges",
       {Frame(1), Rect(0, 0, 5, 5)},
       {Frame(0.2f), Rect(0, 0, 5, 5, 0.5f)},
       {0, 0},
       true,
       2LL * kW * 10 + 2LL * (kH - 20) * 10},
      {"an unsettled command is drawn again",
       {Rect(10, 10, 20, 20)},
       {Rect(10, 10, 20, 20)},
       {1},
       true,
       400},
      {"a command that went",
       {Rect(0, 0, 10, 10), Rect(50, 50, 10, 10)},
       {Rect(0, 0, 10, 10)},
       {0, 0},
       true,
       100},
      {"damage past the screen is cut", {Rect(-50, -50, 60, 60)}, {}, {0}, true, 100},
      {"most of the screen: drawn whole", {Rect(0, 0, kW, kH / 2 + 10)}, {}, {0}, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<comp::Box> out;
    // The new list goes first and the earlier one second.
    EXPECT_EQ(FindDamage(List(c.now), List(c.before), c.unsettled, kW, kH, kBounds, out),
              c.partial);
    // When the whole screen is to be drawn, the boxes are left unchecked and the area of -1 is
    // never read.
    if (!c.partial) continue;
    EXPECT_TRUE(Disjoint(out));
    EXPECT_EQ(Area(out), c.area);
  }
}

TEST(Damage, AChangedShapeOrBackgroundDrawsTheWholeScreen) {
  std::vector<comp::Box> out;
  DrawList a = List({Rect(0, 0, 5, 5)}), b = a;
  b.background = {0.5f, 0, 0, 1};
  EXPECT_FALSE(FindDamage(a, b, {0}, kW, kH, kBounds, out));
  // Start again from an equal list, so that the width is the only difference.
  b = a;
  b.width = kW + 1;
  EXPECT_FALSE(FindDamage(a, b, {0}, kW, kH, kBounds, out));
  // What was drawn last time is not known command by command.
  EXPECT_FALSE(FindDamage(a, a, {}, kW, kH, kBounds, out));
}

TEST(Damage, ManyScatteredChangesBecomeTheirExtent) {
  std::vector<DrawCmd> before, now;
  for (int i = 0; i < 100; ++i) {
    before.push_back(Rect(float(i % 10) * 30, float(i / 10) * 30, 2, 2));
    // Each square moves one pixel right, so its old and new places together cover 3 × 2 pixels.
    now.push_back(Rect(float(i % 10) * 30 + 1, float(i / 10) * 30, 2, 2));
  }
  std::vector<comp::Box> out;
  EXPECT_TRUE(
      FindDamage(List(now), List(before), std::vector<std::uint8_t>(100, 0), kW, kH, kBounds, out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].x, 0);
  EXPECT_EQ(out[0].y, 0);
  // The last column starts at 270 and its moved square ends at 273; nothing moves vertically, so
  // the height ends at 272. That extent is under a quarter of the screen, so the result is still
  // partial.
  EXPECT_EQ(out[0].w, 9 * 30 + 3);
  EXPECT_EQ(out[0].h, 9 * 30 + 2);
}

}  // namespace
