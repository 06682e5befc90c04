// ui_art.cpp: buttons, panels, stars, timer bar, frames, backgrounds, logo, stamp and app icon.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/assetgen/cast.h"
#include "tools/assetgen/rng.h"
#include "tools/assetgen/sprites.h"

namespace assetgen {
namespace {

// Draws the interface images, mostly with one function per image that returns a fresh canvas.
// WriteUiArt calls them in turn and passes each result to a Writer, which saves it as a PNG and
// counts the successes. Nine-slice images also get a border file, whose inset has to agree with
// the corner size used in the drawing. Later fills cover earlier ones, so the order of the calls
// inside a function is the stacking order. Scattered decoration takes its places from generators
// with fixed seeds.
const Color kWhite = Rgb(0xffffff);
const Color kInk = Rgb(0x3a2b35);
const Color kStampRed = Rgb(0xd7263d);
// The largest size any platform asks for (hicolor 512x512, the web's home-screen icon).
constexpr int kAppIconSize = 512;

// Carries the target folder and the running count through all the image calls. A failed write is
// reported and leaves the count alone, and the remaining images are still attempted.
struct Writer {
  std::string dir;
  int written = 0;
  void operator()(const Canvas& c, const std::string& name) {
    std::string path = dir + "/" + name + ".png";
    if (c.WritePng(path)) {
      ++written;
    } else {
      std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    }
  }
  // Nine-slice borders sit beside the sprite as "left bottom right top".
  void Border(const std::string& name, int px) {
    std::string path = dir + "/" + name + ".png.border";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fprintf(f, "%d %d %d %d\n", px, px, px, px) > 0;
    // fclose stands on the left so the file is closed even when the print failed. Its result
    // counts too, because buffered text may only hit a disk error when it is flushed here.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
  }
};

// Nine-slice friendly: 96x96, 32 px corners; the middle rows and columns are uniform across.
Canvas Button(Color face) {
  Canvas c(96, 96);
  // The darker body reaches y 96 while the face above it stops at 89, so 7 px stay visible as the
  // button's lower lip.
  c.Fill(RoundRect(0, 6, 96, 96, 32), Shade(face, -0.3f));
  Shape top = RoundRect(0, 0, 96, 89, 32);
  c.Fill(top, Linear({0, 0}, Shade(face, 0.22f), {0, 89}, Shade(face, -0.04f)));
  // Shrinking by 1.5 and then taking a band of 1.5 to each side keeps the rim within the outer 3
  // px of the face, never outside it.
  c.Fill(Ring(Grow(top, -1.5f), 1.5f), WithAlpha(Shade(face, -0.2f), 0.6f));
  // The gloss ends at y 28, above the 32 px slice line, and its round ends lie within x 12 to 23
  // and 73 to 84, inside the corner columns. Stretching the middle therefore doesn't distort it.
  c.Fill(RoundRect(12, 6, 84, 28, 11), WithAlpha(kWhite, 0.32f));
  return c;
}

// Stacks a blurred shadow, an edge-coloured body and a fill shrunk by 4, which leaves the edge
// showing as a 4 px band. The body stops 6 px above the bottom to leave room for the shadow. For
// size 128 the body spans 2 to 126 across and 2 to 122 down.
Canvas Panel(Color fill, Color edge, int size, float corner) {
  Canvas c(size, size);
  float s = float(size);
  c.Fill(RoundRect(2, 6, s - 2, s - 1, corner), WithAlpha(Rgb(0x1b1f3a), 0.18f), 1, 4);
  Shape body = RoundRect(2, 2, s - 2, s - 6, corner - 2);
  c.Fill(body, edge);
  c.Fill(Grow(body, -4), Linear({0, 0}, Shade(fill, 0.3f), {0, s}, fill));
  return c;
}

Canvas StarIcon(bool on) {
  Canvas c(64, 64);
  // The default rotation points one tip upwards, at 34 - 26 = 8, while the two lower tips reach
  // only about y 55. The centre sits at 34 instead of 32 to balance that.
  Shape star = Grow(Star({32, 34}, 26, 12.5f, 5), 1.5f);
  if (on) {
    c.Outlined(star, Linear({0, 6}, Rgb(0xffec7a), {0, 60}, Rgb(0xffb21e)), Rgb(0xb9691c), 3);
    // The blurred highlight is clipped so that its soft edge can't spill over the outline.
    c.PushClip(star);
    c.Fill(Ellipse({25, 22}, 8, 5), WithAlpha(kWhite, 0.6f), 1, 2);
    c.PopClip();
  } else {
    c.Outlined(star, WithAlpha(Rgb(0xc9cad6), 0.95f), Rgb(0x8c8fa3), 3);
  }
  return c;
}

// Draws either the empty trough or the bar that fills it. The trough is 560x44 and the fill
// 548x32, so a centred fill leaves a 6 px margin on every side; change the two sizes together.
Canvas TimerBar(bool fill) {
  if (!fill) {
    Canvas c(560, 44);
    Shape bar = RoundRect(1, 1, 559, 43, 21);
    c.Fill(bar, Rgb(0x2f3550));
    c.Fill(Ring(Grow(bar, -1.5f), 1.5f), Rgb(0x1d2238));
    c.PushClip(bar);
    // A blurred dark strip along the top, clipped to the trough, makes it look sunken.
    c.Fill(RoundRect(0, 0, 560, 10, 0), WithAlpha(Rgb(0x000000), 0.25f), 1, 6);
    c.PopClip();
    return c;
  }
  Canvas c(548, 32);
  Shape bar = RoundRect(0, 0, 548, 32, 16);
  c.Fill(bar, Linear({0, 0}, Rgb(0x9ef06a), {0, 32}, Rgb(0x3fb83a)));
  c.PushClip(bar);
  c.Fill(RoundRect(10, 4, 538, 12, 4), WithAlpha(kWhite, 0.45f));
  // Slanted stripes 10 wide, one every 24 units, with the top edge 12 further right than the
  // bottom. They run from x = -8 to 544, so the clip has to trim the ones at the round ends.
  for (int i = 0; i < 24; ++i) {
    float x = float(i) * 24.0f - 8;
    c.Fill(Polygon({{x, 32}, {x + 10, 32}, {x + 22, 0}, {x + 12, 0}}), WithAlpha(kWhite, 0.1f));
  }
  c.PopClip();
  return c;
}

Canvas TimerIcon() {
  Canvas c(64, 64);
  // The crown and side button go in before the dial, whose outline then overlaps their bases. The
  // dial's radius of 24 plus the outline of 3 ends at y 63, just inside the canvas.
  c.Outlined(RoundRect(26, 2, 38, 12, 3), Rgb(0xff8a3d), kInk, 2.5f);
  c.Outlined(Capsule({50, 14}, {54, 18}, 3), Rgb(0xff8a3d), kInk, 2.5f);
  c.Outlined(Circle({32, 36}, 24), Rgb(0xff8a3d), kInk, 3);
  c.Fill(Circle({32, 36}, 18), kWhite);
  c.Fill(Capsule({32, 36}, {32, 22}, 2.5f), kInk);
  c.Fill(Capsule({32, 36}, {42, 40}, 2.5f), kInk);
  c.Fill(Circle({32, 36}, 3.5f), Rgb(0xff5a4d));
  return c;
}

// A nine-slice frame: a thin line along the screen edge and a short glow inside it. The
// middle rows and columns are uniform, so the drawer can lay the edges out as tiles.
constexpr int kWarningCorner = 48;
Canvas WarningBorder() {
  // Two corners of 48 plus 2 px between them give 98, so a thin uniform middle is left to tile.
  const int n = 2 * kWarningCorner + 2;
  const float s = float(n);
  Canvas c(n, n);
  // This reaches 10 units past the canvas, which puts its own outer edge out of sight. Each fill
  // below cuts a rounded hole from it: two blurred ones make the glow, and the last, sharp one
  // leaves the 7 px line.
  Shape all = RoundRect(-10, -10, s + 10, s + 10, 0);
  c.Fill(Subtract(all, RoundRect(7, 7, s - 7, s - 7, 24)), WithAlpha(kWhite, 0.8f), 1, 34);
  c.Fill(Subtract(all, RoundRect(7, 7, s - 7, s - 7, 20)), WithAlpha(kWhite, 0.5f), 1, 14);
  c.Fill(Subtract(all, RoundRect(7, 7, s - 7, s - 7, 16)), kWhite);
  return c;
}

// Paints 45 degree bands as wide as the spaces between them. A band's top edge lies h to the right
// of its bottom edge, so the loop starts at -h to cover the top left corner: with h = 128 the
// first top edge begins at x 0. gap must be above zero or the loop never ends.
void Stripes(Canvas& c, float w, float h, float gap, Color col) {
  for (float x = -h; x < w; x += gap * 2)
    c.Fill(Polygon({{x, h}, {x + gap, h}, {x + gap + h, 0}, {x + h, 0}}), col);
}

Canvas TitleBackground() {
  Canvas c(640, 1136);
  c.Fill(RoundRect(0, 0, 640, 1136, 0), Linear({0, 0}, Rgb(0xffe7a8), {0, 1136}, Rgb(0xffa98a)));
  Stripes(c, 640, 1136, 46, WithAlpha(kWhite, 0.12f));
  Rng rng(11);
  for (int i = 0; i < 14; ++i)
    c.Fill(Circle({rng.Range(0, 640), rng.Range(0, 800)}, rng.Range(20, 70)),
           WithAlpha(kWhite, rng.Range(0.12f, 0.25f)), 1, 8);
  // Office towers along the bottom, windows lit.
  float x = -10;
  // The remainders below vary the towers without the generator: k = 0 gives width 60 and top 820,
  // k = 1 gives 97 and 873, k = 2 gives 84 and 926.
  int k = 0;
  while (x < 650) {
    float w = 60 + float((k * 37) % 50), top = 820 + float((k * 53) % 140);
    // The bottom at 1160 lies below the 1136 canvas, which hides the lower rounded corners.
    Shape tower = RoundRect(x, top, x + w, 1160, 6);
    c.Fill(tower, WithAlpha(Rgb(0xf07a68), 0.45f));
    // The inner condition keeps windows off the right wall. The first tower spans x -10 to 50, so
    // windows start at 0 and 20, and one at 40 is refused since 52 is not below 44.
    for (float wy = top + 16; wy < 1120; wy += 26)
      for (float wx = x + 10; wx + 12 < x + w - 6; wx += 20)
        c.Fill(RoundRect(wx, wy, wx + 10, wy + 14, 2), WithAlpha(Rgb(0xfff3c4), 0.55f));
    x += w + 8;
    ++k;
  }
  c.Fill(RoundRect(0, 1090, 640, 1136, 0), WithAlpha(Rgb(0xe86a5a), 0.5f));
  return c;
}

Canvas GameBackground() {
  Canvas c(640, 1136);
  c.Fill(RoundRect(0, 0, 640, 1136, 0), Linear({0, 0}, Rgb(0xe4f3ff), {0, 1136}, Rgb(0xbcdcfb)));
  // Odd rows start at 32 instead of 16, half a step across, which staggers the dots.
  for (float y = 16; y < 1136; y += 32)
    for (float x = (int(y / 32) % 2) ? 32.0f : 16.0f; x < 640; x += 32)
      c.Fill(Circle({x, y}, 2.6f), WithAlpha(kWhite, 0.55f));
  // Both ends of the fade use the same blue and only the alpha drops, so the tint thins out
  // without changing hue.
  c.Fill(RoundRect(0, 0, 640, 150, 0),
         Linear({0, 0}, WithAlpha(Rgb(0x4f8fe0), 0.35f), {0, 150}, WithAlpha(Rgb(0x4f8fe0), 0.0f)));
  return c;
}

Canvas ListBackground() {
  Canvas c(640, 1136);
  c.Fill(RoundRect(0, 0, 640, 1136, 0), Linear({0, 0}, Rgb(0xe6fbef), {0, 1136}, Rgb(0xbfead6)));
  // The limits lie beyond the canvas so that diamonds centred on the right edge, at x 640, are
  // still drawn and the pattern runs off the side instead of stopping short.
  for (float y = 0; y < 1180; y += 80)
    for (float x = (int(y / 80) % 2) ? 40.0f : 0.0f; x < 680; x += 80)
      c.Fill(Rotate(RoundRect(x - 14, y - 14, x + 14, y + 14, 5), {x, y}, 45),
             WithAlpha(kWhite, 0.35f));
  return c;
}

Canvas ResultPanel() {
  Canvas c(580, 800);
  c.Fill(RoundRect(6, 14, 574, 798, 40), WithAlpha(Rgb(0x1b1f3a), 0.25f), 1, 10);
  Shape card = RoundRect(6, 6, 574, 788, 38);
  c.Fill(card, Rgb(0xf2a23c));
  c.Fill(Grow(card, -6), Linear({0, 0}, Rgb(0xfffdf6), {0, 788}, Rgb(0xfff1dc)));
  // The header is a plain rectangle wider than the card, and this clip gives it the card's rounded
  // top. The header's own clip is nested inside, so each push needs its pop in reverse order.
  c.PushClip(Grow(card, -6));
  Shape header = RoundRect(0, 0, 580, 128, 0);
  c.Fill(header, Linear({0, 0}, Rgb(0xffb347), {0, 128}, Rgb(0xff7f50)));
  c.PushClip(header);
  Stripes(c, 580, 128, 22, WithAlpha(kWhite, 0.14f));
  c.PopClip();
  // Straddles the header's lower edge at 128 and covers the seam between it and the card.
  c.Fill(RoundRect(0, 124, 580, 132, 0), Rgb(0xe8683a));
  c.PopClip();
  // The well that holds the hired portraits.
  c.Fill(RoundRect(40, 160, 540, 660, 24), Rgb(0xf4e4cc));
  c.Fill(Ring(RoundRect(40, 160, 540, 660, 24), 2), Rgb(0xe5cfae));
  return c;
}

// The confetti under the result panel's box, drawn over the panel (same size) only when the
// run hired someone.
Canvas ResultConfetti() {
  Canvas c(580, 800);
  Rng rng(5);
  const Color confetti[] = {Rgb(0xff5f8a), Rgb(0x5fc4f5), Rgb(0xffd83d), Rgb(0x7be05a)};
  for (int i = 0; i < 18; ++i) {
    // Braces evaluate left to right, so x is always drawn before y. The y range of 690 to 770
    // keeps the pieces below the portrait well, which ends at 660, and above the card's lower edge
    // at 788.
    Vec p{rng.Range(24, 556), rng.Range(690, 770)};
    // A rectangle looks the same after half a turn, so 0 to 180 degrees covers every tilt.
    c.Fill(Rotate(RoundRect(p.x - 6, p.y - 3, p.x + 6, p.y + 3, 2), p, rng.Range(0, 180)),
           confetti[i % 4], 0.8f);
  }
  return c;
}

// Brush strokes of the two characters 内定 (or, traditional, 內定) inside a 100x100 box at o,
// scaled by s.
Shape NaiteiGlyphs(Vec o, float s, float weight, bool traditional) {
  // Only the points are scaled. The stroke weight stays in canvas units, so a smaller s makes the
  // characters look bolder.
  auto P = [&](float x, float y) { return Vec{o.x + x * s, o.y + y * s}; };
  auto line = [&](std::initializer_list<Vec> pts) {
    std::vector<Vec> v;
    for (Vec p : pts) v.push_back(P(p.x, p.y));
    return Polyline(v, weight);
  };
  // Takes the same box coordinates as line, but bends the stroke smoothly through the points, with
  // 8 steps per segment.
  auto curve = [&](std::initializer_list<Vec> pts) {
    std::vector<Vec> v;
    for (Vec p : pts) v.push_back(P(p.x, p.y));
    return Polyline(SmoothPath(v, 8), weight);
  };
  // 内: the frame 冂 with 人 rising through its top; 內 has 入, whose right-falling stroke
  // comes from the top and whose short left one leans on it.
  std::vector<Shape> strokes{
      line({{14, 30}, {14, 94}}),
      line({{14, 30}, {86, 30}, {86, 88}, {76, 82}}),
      line({{50, 6}, {50, 44}}),
  };
  // Both variants hang on the stem that ends at (50, 44). The first stroke starts on the stem and
  // the second close beside the first, so the thick lines merge without a gap.
  if (traditional) {
    strokes.push_back(curve({{50, 40}, {58, 58}, {76, 74}}));
    strokes.push_back(curve({{57, 54}, {46, 66}, {30, 78}}));
  } else {
    strokes.push_back(curve({{50, 44}, {42, 60}, {26, 74}}));
    strokes.push_back(curve({{52, 48}, {62, 60}, {74, 70}}));
  }
  // 定: roof 宀, then 一, the stem, its short arm, and the long sweep.
  Vec d{110, 0};
  // The second character is plotted in its own box of 100, moved 110 to the right before scaling.
  // The pair is therefore 210 wide, or about 176 at the stamp's scale of 0.84, which from x 22
  // centres it on 110.
  auto line2 = [&](std::initializer_list<Vec> pts) {
    std::vector<Vec> v;
    for (Vec p : pts) v.push_back(P(p.x + d.x, p.y + d.y));
    return Polyline(v, weight);
  };
  auto curve2 = [&](std::initializer_list<Vec> pts) {
    std::vector<Vec> v;
    for (Vec p : pts) v.push_back(P(p.x + d.x, p.y + d.y));
    return Polyline(SmoothPath(v, 8), weight);
  };
  strokes.push_back(line2({{50, 4}, {52, 16}}));
  strokes.push_back(line2({{12, 36}, {12, 24}, {88, 24}, {84, 36}}));
  strokes.push_back(line2({{26, 46}, {74, 46}}));
  strokes.push_back(line2({{50, 46}, {50, 84}}));
  strokes.push_back(line2({{50, 64}, {72, 64}}));
  strokes.push_back(curve2({{30, 58}, {28, 74}, {18, 92}}));
  strokes.push_back(curve2({{30, 78}, {44, 88}, {66, 93}, {92, 93}}));
  // One merged shape lets the caller ink everything in a single fill, so crossing strokes don't
  // darken where they overlap.
  return Union(strokes);
}

// The capitals HIRED in straight strokes, centred in a 220x220 stamp.
Shape HiredLetters() {
  constexpr float h = 50, w = 21, serif = 10, gap = 13, weight = 3.8f;
  float x = 110 - (4 * w - 2 + serif + 4 * gap) / 2;
  const float y = 110 - h / 2;
  std::vector<Shape> strokes;
  // x is captured by reference, so moving it on after a letter shifts all later strokes while each
  // letter keeps its own coordinates from 0.
  auto line = [&](std::initializer_list<Vec> pts) {
    std::vector<Vec> v;
    for (Vec p : pts) v.push_back({x + p.x, y + p.y});
    strokes.push_back(Polyline(v, weight));
  };
  auto curve = [&](std::initializer_list<Vec> pts) {
    std::vector<Vec> v;
    for (Vec p : pts) v.push_back({x + p.x, y + p.y});
    strokes.push_back(Polyline(SmoothPath(v, 8), weight));
  };
  line({{0, 0}, {0, h}});  // H
  line({{w, 0}, {w, h}});
  line({{0, h / 2}, {w, h / 2}});
  x += w + gap;
  line({{0, 0}, {serif, 0}});  // I
  line({{serif / 2, 0}, {serif / 2, h}});
  line({{0, h}, {serif, h}});
  x += serif + gap;
  line({{0, h}, {0, 0}, {w * 0.55f, 0}});  // R
  // The bowl begins where the top bar ends and finishes where the middle bar starts, so the three
  // strokes close up.
  curve({{w * 0.55f, 0}, {w, h * 0.06f}, {w, h * 0.44f}, {w * 0.55f, h * 0.5f}});
  line({{w * 0.55f, h * 0.5f}, {0, h * 0.5f}});
  line({{w * 0.5f, h * 0.5f}, {w, h}});
  x += w + gap;
  line({{w - 2, 0}, {0, 0}, {0, h}, {w - 2, h}});  // E
  line({{0, h / 2}, {w * 0.8f, h / 2}});
  // The E is 2 units narrower than the other wide letters, as counted in the width sum.
  x += w - 2 + gap;
  line({{0, 0}, {0, h}, {w * 0.4f, h}});  // D
  curve({{w * 0.4f, h}, {w, h * 0.9f}, {w, h * 0.1f}, {w * 0.4f, 0}});
  line({{w * 0.4f, 0}, {0, 0}});
  return Union(strokes);
}

// The hiring stamp with its words in one language: 内定 (simplified Chinese and Japanese), 內定
// (traditional Chinese) or HIRED.
enum class StampWords { Naitei, NaiteiTraditional, Hired };

// Builds the rings and words as one shape, cuts the worn spots out and tilts the result last, so
// the gaps turn with the stamp. The outer ring reaches 98 + 7 = 105 from the centre, within the
// half width of 110.
Canvas HiredStamp(StampWords words) {
  Canvas c(220, 220);
  Shape stamp = Union(Ring(Circle({110, 110}, 98), 7), Ring(Circle({110, 110}, 84), 2.5f));
  stamp = Union(stamp,
                words == StampWords::Hired
                    ? HiredLetters()
                    : NaiteiGlyphs({22, 74}, 0.84f, 6.5f, words == StampWords::NaiteiTraditional));
  // Worn ink: small gaps where the stamp did not take.
  Rng rng(3);
  std::vector<Shape> worn;
  for (int i = 0; i < 60; ++i)
    worn.push_back(Circle({rng.Range(10, 210), rng.Range(10, 210)}, rng.Range(0.8f, 2.6f)));
  Shape ink = Rotate(Subtract(stamp, Union(worn)), {110, 110}, -14);
  // A single translucent fill keeps the ink even where rings and strokes meet.
  c.Fill(ink, WithAlpha(kStampRed, 0.92f));
  return c;
}

Canvas Mark(bool correct) {
  Canvas c(160, 160);
  if (correct) {
    Shape ring = Ring(Circle({80, 80}, 58), 13);
    // The grown copy underneath leaves a white halo of 5 units. The ring with its halo reaches 58
    // + 13 + 5 = 76 of the 80 available.
    c.Fill(Grow(ring, 5), kWhite);
    c.Fill(ring, Rgb(0xff4d5e));
  } else {
    Shape cross = Union(Capsule({34, 34}, {126, 126}, 13), Capsule({126, 34}, {34, 126}, 13));
    c.Fill(Grow(cross, 5), kWhite);
    c.Fill(cross, Rgb(0x4d7cff));
  }
  return c;
}

Canvas Glyph(const Shape& s) {
  Canvas c(64, 64);
  c.Fill(s, kWhite);
  return c;
}

// Points along deg with its tip at the given place. The two other corners lie size away, 30
// degrees to either side of straight back, which makes an equilateral triangle: for deg 0 and size
// 12 they are about 10.4 behind the tip and 6 up or down.
Shape ArrowHead(Vec tip, float deg, float size) {
  return Grow(Polygon({tip, Polar(tip, size, deg + 150), Polar(tip, size, deg - 150)}), 1.5f);
}

void WriteIcons(Writer& out) {
  out(Glyph(Grow(Polygon({{22, 14}, {52, 32}, {22, 50}}), 3)), "ui_icon_play");
  out(Glyph(Union({Circle({14, 18}, 4), Circle({14, 32}, 4), Circle({14, 46}, 4),
                   Capsule({26, 18}, {52, 18}, 3.5f), Capsule({26, 32}, {52, 32}, 3.5f),
                   Capsule({26, 46}, {52, 46}, 3.5f)})),
      "ui_icon_list");
  // The door cutout runs to 57, past the wall's end at 56, so the doorway opens at the bottom with
  // no sliver left.
  out(Glyph(Union(Grow(Polygon({{32, 8}, {58, 30}, {6, 30}}), 2),
                  Subtract(RoundRect(14, 28, 50, 56, 3), RoundRect(27, 38, 37, 57, 2)))),
      "ui_icon_home");
  out(Glyph(
          Union(Capsule({16, 32}, {50, 32}, 4.5f), Polyline({{30, 16}, {14, 32}, {30, 48}}, 4.5f))),
      "ui_icon_back");
  out(Glyph(Union(Capsule({16, 16}, {48, 48}, 5), Capsule({48, 16}, {16, 48}, 5))),
      "ui_icon_close");
  // The second arrow is the first turned by half a circle about (32, 32): its angles differ by 180
  // and its centre is at y 30 instead of 34. Each head's tip sits 8 degrees beyond the end of its
  // arc.
  out(Glyph(Union({Arc({32, 34}, 18, 200, 330, 4), ArrowHead(Polar({32, 34}, 18, 338), 60, 12),
                   Arc({32, 30}, 18, 20, 150, 4), ArrowHead(Polar({32, 30}, 18, 158), 240, 12)})),
      "ui_icon_switch");
  out(Glyph(Union(Arc({32, 34}, 19, -60, 230, 4.5f), ArrowHead(Polar({32, 34}, 19, -52), 40, 14))),
      "ui_icon_retry");
  out(Glyph(Union({Circle({46, 16}, 8), Circle({18, 32}, 8), Circle({46, 48}, 8),
                   Capsule({18, 32}, {46, 16}, 3), Capsule({18, 32}, {46, 48}, 3)})),
      "ui_icon_share");
}

// Works on a copy of the first applicant's base look, so the cast must not be empty. The detail is
// reset to keep collectible extras off the icon.
Look MascotLook() {
  Look l = Cast().front().base;
  l.detail = Detail::None;
  return l;
}

// Paints handle, lens, glint and rim in that order; the rim has to come last because it hides the
// handle's round inner end. All widths but the ink lines grow with r.
void MagnifyingGlass(Canvas& c, Vec centre, float r, float handleDeg) {
  Vec handleStart = Polar(centre, r + 4, handleDeg), handleEnd = Polar(centre, r * 2.3f, handleDeg);
  c.Outlined(Capsule(handleStart, handleEnd, r * 0.2f), Rgb(0x8a4b2a), kInk, 3.5f);
  c.Fill(Circle(centre, r), WithAlpha(Rgb(0xbfe8ff), 0.35f));
  c.PushClip(Circle(centre, r));
  c.Fill(Capsule(Polar(centre, r * 0.6f, 200), Polar(centre, r * 0.6f, 260), r * 0.12f),
         WithAlpha(kWhite, 0.7f));
  c.PopClip();
  // The dark band is 3.5 wider on each side than the gold one drawn over it, which leaves an ink
  // line along both edges of the rim.
  c.Fill(Ring(Circle(centre, r), r * 0.13f + 3.5f), kInk);
  c.Fill(Ring(Circle(centre, r), r * 0.13f), Rgb(0xffc84a));
}

Canvas Logo() {
  Canvas c(600, 340);
  // Three applicants peeking over the banner.
  const auto& cast = Cast();
  // Index 6 needs a cast of at least seven.
  const Applicant* peek[] = {&cast[1], &cast[0], &cast[6]};
  for (int i = 0; i < 3; ++i) {
    float s = 0.62f;
    Vec head{150.0f + 110.0f * float(i), 118.0f - (i == 1 ? 12.0f : 0.0f)};
    // Solves the view for the offset: portrait point (110, 148) must land on head, so the offset
    // is head minus that point times the scale. The heads sit at x 150, 260 and 370, the middle
    // one 12 higher.
    c.SetView(s, {head.x - 110 * s, head.y - 148 * s});
    c.PushClip(RoundRect(-100, -100, 320, 210, 0));
    DrawHead(c, peek[i]->base);
    c.PopClip();
  }
  // Back to plain pixels, or the banner would be drawn with the last head's scale and offset.
  c.SetView(1, {0, 0});
  // Banner with folded tails; the engine writes the title on it.
  for (int side : {-1, 1}) {
    // The tails start 20 units inside the banner's ends at 56 and 544, and the banner painted
    // afterwards covers those inner edges. Multiplying by side mirrors the points, so the tips
    // reach 18 and 582.
    float x = side < 0 ? 76.0f : 524.0f;
    std::vector<Vec> tail{{x, 174},
                          {x + float(side) * 58, 184},
                          {x + float(side) * 36, 222},
                          {x + float(side) * 58, 262},
                          {x, 252}};
    c.Outlined(Polygon(tail), Rgb(0xd9553a), kInk, 4);
  }
  Shape banner = RoundRect(56, 150, 544, 262, 30);
  c.Fill(Translate(banner, {0, 8}), WithAlpha(Rgb(0x1b1f3a), 0.25f), 1, 6);
  c.Outlined(banner, Linear({0, 150}, Rgb(0xffb347), {0, 262}, Rgb(0xff6f4a)), kInk, 4);
  c.Fill(Ring(Grow(banner, -9), 2), WithAlpha(kWhite, 0.7f));
  MagnifyingGlass(c, {470, 92}, 48, 135);
  Rng rng(9);
  for (int i = 0; i < 6; ++i) {
    // Odd sparkles fall below the banner and even ones near the top, which keeps their centres off
    // the title area.
    Vec p{rng.Range(30, 570), i % 2 ? rng.Range(275, 330) : rng.Range(20, 70)};
    c.Outlined(Star(p, rng.Range(10, 16), 4, 4), Rgb(0xffe066), kInk, 2.5f);
  }
  return c;
}

// Drawn at the size it ships at (design units stay those of a 256 px icon): the largest
// desktop icon and the web's 512 px home-screen icon are downscaled from it, never scaled up.
Canvas AppIcon(int size) {
  // Converts the 256 unit design to pixels; at 512 the factor is 2.
  const float k = float(size) / 256;
  Canvas c(size, size);
  c.SetView(k, {0, 0});
  Shape plate = RoundRect(0, 0, 256, 256, 52);
  c.Fill(plate, Linear({0, 0}, Rgb(0xffc15e), {0, 256}, Rgb(0xff6f61)));
  c.PushClip(plate);
  // Twelve rays, 14 degrees wide and 30 apart. Their length of 260 exceeds the distance to the
  // farthest corner, about 197, so they overrun the plate and the clip trims them.
  for (int i = 0; i < 12; ++i)
    c.Fill(Polygon({{128, 150},
                    Polar({128, 150}, 260, float(i) * 30),
                    Polar({128, 150}, 260, float(i) * 30 + 14)}),
           WithAlpha(kWhite, 0.12f));
  float s = 1.05f;
  // Chains two mappings, portrait to icon units and icon units to pixels, so the offset needs the
  // factor k as well. The head centre (110, 148) lands on (128, 142) in icon units, or (256, 284)
  // at 512 px.
  c.SetView(s * k, Vec{128 - 110 * s, 142 - 148 * s} * k);
  Look l = MascotLook();
  DrawHead(c, l);
  c.SetView(k, {0, 0});
  MagnifyingGlass(c, {174, 172}, 44, 45);
  c.PopClip();
  return c;
}

}  // namespace

// Returns how many PNGs were saved, including the icon; border files are not counted. Adding or
// removing an image changes this total, which main compares with a fixed number.
int WriteUiArt(const std::string& dir, const std::string& iconPath) {
  Writer out{dir};
  out(Button(Rgb(0xff9a3c)), "ui_btn_orange");
  out(Button(Rgb(0x4f9bf0)), "ui_btn_blue");
  out(Button(Rgb(0x55c46a)), "ui_btn_green");
  out(Button(Rgb(0xff7aa2)), "ui_btn_pink");
  out(Panel(Rgb(0xfffaf0), Rgb(0xf2a23c), 128, 40), "ui_panel");
  out(Panel(Rgb(0xffffff), Rgb(0xc9d6ea), 96, 24), "ui_slot");
  for (const char* b : {"ui_btn_orange", "ui_btn_blue", "ui_btn_green", "ui_btn_pink"})
    out.Border(b, 32);
  out.Border("ui_panel", 40);
  // The inset is 28 for a corner of 24 because the body ends 6 px above the bottom: its lower
  // curve starts at 96 - 6 - 22 = 68, exactly 28 from the edge.
  out.Border("ui_slot", 28);
  out(StarIcon(true), "ui_star_on");
  out(StarIcon(false), "ui_star_off");
  out(TimerBar(false), "ui_timer_bg");
  out(TimerBar(true), "ui_timer_fill");
  out(TimerIcon(), "ui_timer_icon");
  out(WarningBorder(), "ui_border_warning");
  // Shares the constant with the drawing, so the inset follows when the corner size changes.
  out.Border("ui_border_warning", kWarningCorner);
  out(TitleBackground(), "bg_title");
  out(GameBackground(), "bg_game");
  out(ListBackground(), "bg_list");
  out(ResultPanel(), "ui_result_panel");
  out(ResultConfetti(), "ui_result_confetti");
  out(HiredStamp(StampWords::Naitei), "ui_stamp_hired");
  out(HiredStamp(StampWords::NaiteiTraditional), "ui_stamp_hired_zh-Hant");
  out(HiredStamp(StampWords::Hired), "ui_stamp_hired_en");
  out(Mark(true), "ui_mark_correct");
  out(Mark(false), "ui_mark_miss");
  out(Logo(), "ui_logo");
  WriteIcons(out);
  Canvas white(8, 8);
  white.Clear(kWhite);
  out(white, "ui_white");
  Canvas icon = AppIcon(kAppIconSize);
  // The icon has its own full path, outside the Writer's folder and naming, so the count and the
  // error message are handled here by hand.
  if (icon.WritePng(iconPath)) {
    ++out.written;
  } else {
    std::fprintf(stderr, "assetgen: cannot write %s\n", iconPath.c_str());
  }
  return out.written;
}

}  // namespace assetgen
