// portrait.cpp: draws an applicant's bust (card, suit, head, hair) and the variant details.
#include "tools/assetgen/portrait.h"

#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

// Draws an applicant as layered vector shapes on a canvas 220 units wide. DrawPortrait paints the
// card and the whole bust, DrawHead the head alone; both go through DrawHeadParts, which builds
// the face outline and the hair from the look and then paints from back to front. Clothes use
// absolute canvas coordinates symmetric about x = 110, while hair and most things worn on the head
// use multiples of the face radii, so that they follow the face shape. Painting order decides what
// covers what, so moving a call changes the picture.
const Color kLine = Rgb(0x3a2b35);
const Color kWhite = Rgb(0xffffff);
const Color kGold = Rgb(0xf5b82e);
const Color kRed = Rgb(0xe53935);
constexpr float kLineW = 3.2f;
// Centre of the head. The x of 110 is also the axis used by Mirror and written out in the body
// shapes, so changing it here alone would shift the head off the shoulders.
constexpr Vec kHead{110, 148};

// The face outline together with the radii it was built from. P(0, 0) is the centre, P(0, -1) the
// top of the face and P(1, 0) its right edge; with a Round face rx is 59.85, so P(1, 0) lies at x
// = 169.85.
struct Head {
  float rx, ry;
  Shape face;
  // Head-local point: u and v are in face radii from the head centre.
  Vec P(float u, float v) const { return {kHead.x + u * rx, kHead.y + v * ry}; }
  // Converts a list of head-local points in order, which lets a hair outline be written once and
  // fit each face shape.
  std::vector<Vec> Pts(std::initializer_list<Vec> uv) const {
    std::vector<Vec> out;
    for (Vec q : uv) out.push_back(P(q.x, q.y));
    return out;
  }
  // Eyes sit at a fixed distance in canvas units, not in face radii: x is 86 or 134 and y is 157
  // for all face shapes. Glasses, brows and lashes rely on that spacing, and side must be -1 or 1.
  Vec eye(int side) const { return {kHead.x + float(side) * 24.0f, kHead.y + 9}; }
};

// Builds the outline as a superellipse with a narrowed lower half. The exponent n sets the
// squareness, 2 being a plain ellipse, and taper sets how much the jaw narrows. Round uses the
// starting values unchanged.
Head MakeHead(FaceShape shape) {
  float rx = 57, ry = 60, n = 2, taper = 0.12f;
  switch (shape) {
    case FaceShape::Round:
      break;
    case FaceShape::Oval:
      rx = 52, ry = 64, taper = 0.2f;
      break;
    case FaceShape::Square:
      rx = 55, ry = 60, n = 2.9f, taper = 0.12f;
      break;
    case FaceShape::Heart:
      rx = 57, ry = 62, n = 2.2f, taper = 0.34f;
      break;
  }
  // The radii grow before the points are computed, so the values returned in Head match the
  // outline. Scaling afterwards would leave hair and details on the smaller face. Round goes from
  // 57 by 60 to 59.85 by 63.
  rx *= 1.05f;
  ry *= 1.05f;
  std::vector<Vec> pts;
  for (int i = 0; i < 120; ++i) {
    float t = 2 * std::numbers::pi_v<float> * float(i) / 120;
    float c = std::cos(t), s = std::sin(t);
    // The power is taken of the absolute value, since a negative base with a fractional exponent
    // gives NaN, and copysign restores the side. For Square the exponent is 2 / 2.9, about 0.69,
    // which lifts 0.707 at 45 degrees to about 0.787 and so pushes the corners out.
    float x = std::copysign(std::pow(std::fabs(c), 2 / n), c) * rx;
    float y = std::copysign(std::pow(std::fabs(s), 2 / n), s) * ry;
    // Only the part below the centre narrows. The loss grows with the square of the depth, so the
    // two halves join without a kink: a Heart face loses 8.5% of its width halfway down, 0.34
    // times 0.25.
    if (y > 0) x *= 1 - taper * (y / ry) * (y / ry);
    pts.push_back({kHead.x + x, kHead.y + y});
  }
  return {rx, ry, Polygon(pts)};
}

// Reflects about x = 110, so (82, 230) becomes (138, 230). The order of the points is kept, which
// means that the mirrored outline runs in the opposite direction.
std::vector<Vec> Mirror(const std::vector<Vec>& pts) {
  std::vector<Vec> out;
  for (Vec p : pts) out.push_back({220 - p.x, p.y});
  return out;
}

// Both ends of the gradient have x = 0, so the colour depends on y alone and mirrored parts are
// shaded alike.
Paint VerticalShade(Color c, float y0, float y1, float top = 0.12f, float bottom = -0.08f) {
  return Linear({0, y0}, Shade(c, top), {0, y1}, Shade(c, bottom));
}

// ---- hair ---------------------------------------------------------------------------

struct Hair {
  std::vector<Shape> back;  // behind the head
  // Painted over the face. MakeHair puts exactly one shape here for each style, and DrawHeadParts
  // needs at least one.
  std::vector<Shape> front;
};

// Describes a style by closed outlines in face radii. A typical front outline runs from the left
// temple over the crown to the right temple and returns along the forehead, so its later points
// set the fringe. Hair that falls behind the head goes into back, which is painted before the
// body.
Hair MakeHair(HairStyle style, const Head& h) {
  Hair hair;
  auto blob = [&](std::initializer_list<Vec> uv) { return Blob(h.Pts(uv)); };
  // Takes the points of the left side only and joins them with their mirror image, so both sides
  // form one shape and stay symmetric.
  auto mirrorBlob = [&](std::initializer_list<Vec> uv) {
    std::vector<Vec> pts = h.Pts(uv);
    return Union(Blob(pts), Blob(Mirror(pts)));
  };
  switch (style) {
    case HairStyle::Short:
      hair.front.push_back(blob({{-1.0f, 0.12f},
                                 {-1.12f, -0.35f},
                                 {-0.98f, -0.8f},
                                 {-0.6f, -1.1f},
                                 {0.0f, -1.2f},
                                 {0.6f, -1.1f},
                                 {0.98f, -0.8f},
                                 {1.12f, -0.35f},
                                 {1.0f, 0.12f},
                                 {0.9f, -0.2f},
                                 {0.68f, -0.42f},
                                 {0.35f, -0.5f},
                                 {0.05f, -0.42f},
                                 {-0.25f, -0.55f},
                                 {-0.6f, -0.48f},
                                 {-0.9f, -0.22f}}));
      break;
    // The parting is where the returning edge climbs highest, at u = -0.4 and v = -0.78; from
    // there the fringe sweeps down to the right.
    case HairStyle::SidePart:
      hair.front.push_back(blob({{-1.0f, 0.12f},
                                 {-1.12f, -0.35f},
                                 {-0.98f, -0.82f},
                                 {-0.6f, -1.12f},
                                 {0.0f, -1.22f},
                                 {0.62f, -1.12f},
                                 {1.02f, -0.8f},
                                 {1.14f, -0.3f},
                                 {1.0f, 0.12f},
                                 {0.9f, -0.12f},
                                 {0.72f, -0.26f},
                                 {0.3f, -0.42f},
                                 {-0.1f, -0.6f},
                                 {-0.4f, -0.78f},
                                 {-0.58f, -0.6f},
                                 {-0.9f, -0.28f}}));
      break;
    // The lower edge stays up at v = -0.78 and leaves the forehead bare. DrawHeadParts adds the
    // combed strands for this style.
    case HairStyle::SlickBack:
      hair.front.push_back(blob({{-1.0f, 0.1f},
                                 {-1.1f, -0.4f},
                                 {-0.95f, -0.85f},
                                 {-0.55f, -1.12f},
                                 {0.0f, -1.2f},
                                 {0.55f, -1.12f},
                                 {0.95f, -0.85f},
                                 {1.1f, -0.4f},
                                 {1.0f, 0.1f},
                                 {0.92f, -0.25f},
                                 {0.75f, -0.62f},
                                 {0.3f, -0.78f},
                                 {-0.3f, -0.78f},
                                 {-0.75f, -0.62f},
                                 {-0.92f, -0.25f}}));
      break;
    // Cropped close: the crown reaches only v = -1.11, against -1.2 for Short, and no shine is
    // painted on it.
    case HairStyle::Buzz:
      hair.front.push_back(blob({{-0.99f, 0.0f},
                                 {-1.05f, -0.4f},
                                 {-0.9f, -0.82f},
                                 {-0.5f, -1.07f},
                                 {0.0f, -1.11f},
                                 {0.5f, -1.07f},
                                 {0.9f, -0.82f},
                                 {1.05f, -0.4f},
                                 {0.99f, 0.0f},
                                 {0.9f, -0.35f},
                                 {0.6f, -0.6f},
                                 {0.0f, -0.68f},
                                 {-0.6f, -0.6f},
                                 {-0.9f, -0.35f}}));
      break;
    case HairStyle::Spiky: {
      std::vector<Vec> pts = h.Pts({{-1.0f, 0.12f}, {-1.12f, -0.3f}});
      // Nine points fan over the head from 200 to 340 degrees, 17.5 apart, where 270 points
      // straight up.
      for (int i = 0; i <= 8; ++i) {
        float a = 200.0f + 140.0f * float(i) / 8;
        // Even points are tips and odd ones the notches between them, which gives three tall
        // spikes at i = 2, 4 and 6.
        float r = i % 2 ? 1.12f : 1.42f;
        // The end points are shortened to meet the temples: at 200 degrees a radius of 1.2 gives u
        // of about -1.13, close to the -1.12 of the point before it.
        if (i == 0 || i == 8) r = 1.2f;
        Vec d = Polar({0, 0}, r, a);
        pts.push_back(h.P(d.x, d.y));
      }
      for (Vec q : h.Pts({{1.12f, -0.3f},
                          {1.0f, 0.12f},
                          {0.9f, -0.3f},
                          {0.62f, -0.36f},
                          {0.45f, -0.6f},
                          {0.22f, -0.36f},
                          {0.0f, -0.6f},
                          {-0.24f, -0.34f},
                          {-0.45f, -0.6f},
                          {-0.65f, -0.34f},
                          {-0.9f, -0.32f}}))
        pts.push_back(q);
      // Straight edges keep the spikes and the zigzag fringe pointed.
      hair.front.push_back(Polygon(pts));
      break;
    }
    // Built from overlapping circles that are merged into one shape, so the outline follows the
    // outside of the curls and no lines appear between them.
    case HairStyle::Curly: {
      std::vector<Shape> parts;
      // Nine curls along the upper half of the head, from the left side at 180 degrees to the
      // right side at 360.
      for (int i = 0; i <= 8; ++i) {
        Vec d = Polar({0, 0}, 1.02f, 180.0f + 180.0f * float(i) / 8);
        parts.push_back(Circle(h.P(d.x, d.y * 1.02f), 0.3f * h.rx));
      }
      // A row of five smaller curls over the forehead, from u = -0.56 to 0.56.
      for (int i = 0; i < 5; ++i)
        parts.push_back(Circle(h.P(-0.56f + 0.28f * float(i), -0.56f), 0.2f * h.rx));
      parts.push_back(Circle(h.P(-1.02f, 0.1f), 0.22f * h.rx));
      parts.push_back(Circle(h.P(1.02f, 0.1f), 0.22f * h.rx));
      // Fills the space between the outer curls and the fringe, where skin would show through. The
      // rectangle cuts the enlarged ellipse at v = -0.45, so the filling ends on the forehead,
      // behind the fringe curls.
      parts.push_back(Intersect(Ellipse(kHead, h.rx * 1.05f, h.ry * 1.08f),
                                RoundRect(0, 0, 220, h.P(0, -0.45f).y, 0)));
      hair.front.push_back(Union(parts));
      break;
    }
    // The crown is deliberately uneven: it peaks right of the middle, at u = 0.45 and v = -1.55,
    // the highest front outline of all the styles.
    case HairStyle::Pompadour:
      hair.front.push_back(blob({{-1.0f, 0.1f},
                                 {-1.1f, -0.4f},
                                 {-0.95f, -0.85f},
                                 {-0.6f, -1.15f},
                                 {-0.1f, -1.42f},
                                 {0.45f, -1.55f},
                                 {0.88f, -1.38f},
                                 {0.98f, -1.06f},
                                 {1.1f, -0.6f},
                                 {1.02f, 0.1f},
                                 {0.92f, -0.3f},
                                 {0.6f, -0.64f},
                                 {0.1f, -0.76f},
                                 {-0.4f, -0.72f},
                                 {-0.86f, -0.4f}}));
      break;
    // Only two patches at the sides. The bare crown gets its own highlight in DrawFace, and the
    // hair shine is left out.
    case HairStyle::Bald:
      hair.front.push_back(mirrorBlob(
          {{-1.0f, 0.1f}, {-1.1f, -0.28f}, {-0.98f, -0.58f}, {-0.86f, -0.36f}, {-0.9f, -0.05f}}));
      break;
    // Two layers: the back one is wider, 1.28 against 1.2, so a rim of hair shows behind the
    // strands that frame the cheeks.
    case HairStyle::Bob:
      hair.back.push_back(blob({{-1.2f, 0.85f},
                                {-1.28f, 0.0f},
                                {-1.15f, -0.75f},
                                {-0.6f, -1.18f},
                                {0.0f, -1.25f},
                                {0.6f, -1.18f},
                                {1.15f, -0.75f},
                                {1.28f, 0.0f},
                                {1.2f, 0.85f},
                                {0.8f, 0.92f},
                                {-0.8f, 0.92f}}));
      hair.front.push_back(blob({{-1.12f, 0.82f},
                                 {-1.2f, 0.0f},
                                 {-1.1f, -0.7f},
                                 {-0.6f, -1.14f},
                                 {0.0f, -1.21f},
                                 {0.6f, -1.14f},
                                 {1.1f, -0.7f},
                                 {1.2f, 0.0f},
                                 {1.12f, 0.82f},
                                 {0.96f, 0.78f},
                                 {0.93f, 0.1f},
                                 {0.86f, -0.32f},
                                 {0.5f, -0.4f},
                                 {0.0f, -0.38f},
                                 {-0.5f, -0.4f},
                                 {-0.86f, -0.32f},
                                 {-0.93f, 0.1f},
                                 {-0.96f, 0.78f}}));
      break;
    case HairStyle::Long:
    case HairStyle::Wavy: {
      // Moves neighbouring side points of the back hair outwards and inwards in turn. With 0.09
      // the left edge runs through -1.35, -1.19 and -1.31 instead of the nearly straight -1.26,
      // -1.28 and -1.22 of Long.
      float w = style == HairStyle::Wavy ? 0.09f : 0.0f;
      // Reaches down to v = 2.1, about y = 280 on a Round face and well below the shoulder line at
      // 232. The body is painted later and covers the middle of it.
      hair.back.push_back(blob({{-1.3f, 2.0f},
                                {-1.26f - w, 1.3f},
                                {-1.28f + w, 0.6f},
                                {-1.22f - w, -0.1f},
                                {-1.12f, -0.72f},
                                {-0.62f, -1.16f},
                                {0.0f, -1.26f},
                                {0.62f, -1.16f},
                                {1.12f, -0.72f},
                                {1.22f + w, -0.1f},
                                {1.28f - w, 0.6f},
                                {1.26f + w, 1.3f},
                                {1.3f, 2.0f},
                                {0.8f, 2.1f},
                                {-0.8f, 2.1f}}));
      // The two styles differ in front too: Long parts in the middle, with its edge highest at u =
      // 0, while Wavy parts on the left at u = -0.5.
      if (style == HairStyle::Long) {
        hair.front.push_back(blob({{-1.12f, 0.62f},
                                   {-1.16f, -0.1f},
                                   {-1.05f, -0.72f},
                                   {-0.6f, -1.13f},
                                   {0.0f, -1.2f},
                                   {0.6f, -1.13f},
                                   {1.05f, -0.72f},
                                   {1.16f, -0.1f},
                                   {1.12f, 0.62f},
                                   {0.98f, 0.56f},
                                   {0.9f, -0.1f},
                                   {0.68f, -0.5f},
                                   {0.3f, -0.7f},
                                   {0.0f, -0.8f},
                                   {-0.3f, -0.7f},
                                   {-0.68f, -0.5f},
                                   {-0.9f, -0.1f},
                                   {-0.98f, 0.56f}}));
      } else {
        hair.front.push_back(blob({{-1.14f, 0.5f},
                                   {-1.18f, -0.15f},
                                   {-1.05f, -0.75f},
                                   {-0.6f, -1.14f},
                                   {0.0f, -1.21f},
                                   {0.62f, -1.14f},
                                   {1.06f, -0.74f},
                                   {1.18f, -0.15f},
                                   {1.12f, 0.5f},
                                   {0.97f, 0.4f},
                                   {0.92f, -0.12f},
                                   {0.74f, -0.3f},
                                   {0.3f, -0.4f},
                                   {-0.15f, -0.55f},
                                   {-0.5f, -0.72f},
                                   {-0.8f, -0.48f},
                                   {-0.92f, -0.1f},
                                   {-0.98f, 0.42f}}));
      }
      break;
    }
    // Adds only the tail, on the right side, and takes its front hair from Pixie. The two cases
    // must stay next to each other; a style inserted between them would become the ponytail's
    // fringe.
    case HairStyle::Ponytail:
      hair.back.push_back(blob({{0.7f, -0.85f},
                                {1.3f, -0.7f},
                                {1.58f, -0.1f},
                                {1.5f, 0.7f},
                                {1.28f, 1.15f},
                                {1.2f, 0.6f},
                                {1.15f, 0.0f},
                                {0.95f, -0.4f}}));
      [[fallthrough]];
    case HairStyle::Pixie:
      hair.front.push_back(blob({{-1.05f, 0.3f},
                                 {-1.14f, -0.3f},
                                 {-1.0f, -0.8f},
                                 {-0.6f, -1.12f},
                                 {0.0f, -1.21f},
                                 {0.62f, -1.12f},
                                 {1.02f, -0.78f},
                                 {1.14f, -0.3f},
                                 {1.05f, 0.3f},
                                 {0.93f, 0.1f},
                                 {0.88f, -0.3f},
                                 {0.55f, -0.36f},
                                 {0.1f, -0.42f},
                                 {-0.35f, -0.6f},
                                 {-0.7f, -0.5f},
                                 {-0.9f, -0.25f},
                                 {-0.94f, 0.12f}}));
      break;
    // The bun is a circle behind the head, centred near the top edge of the front hair, so only
    // its upper part rises above the crown.
    case HairStyle::Bun:
      hair.back.push_back(Circle(h.P(0, -1.2f), 0.4f * h.rx));
      hair.front.push_back(blob({{-1.0f, 0.2f},
                                 {-1.1f, -0.35f},
                                 {-0.98f, -0.8f},
                                 {-0.6f, -1.1f},
                                 {0.0f, -1.18f},
                                 {0.6f, -1.1f},
                                 {0.98f, -0.8f},
                                 {1.1f, -0.35f},
                                 {1.0f, 0.2f},
                                 {0.9f, -0.2f},
                                 {0.6f, -0.55f},
                                 {0.2f, -0.62f},
                                 {0.0f, -0.5f},
                                 {-0.2f, -0.62f},
                                 {-0.6f, -0.55f},
                                 {-0.9f, -0.2f}}));
      break;
    // The tails start behind the head at about v = -0.6. DrawHeadParts later puts a hair tie over
    // each of those places.
    case HairStyle::TwinTails:
      hair.back.push_back(mirrorBlob({{-0.85f, -0.6f},
                                      {-1.35f, -0.45f},
                                      {-1.62f, 0.2f},
                                      {-1.52f, 0.95f},
                                      {-1.3f, 1.3f},
                                      {-1.24f, 0.62f},
                                      {-1.14f, 0.0f},
                                      {-0.98f, -0.3f}}));
      hair.front.push_back(blob({{-1.02f, 0.18f},
                                 {-1.12f, -0.35f},
                                 {-0.98f, -0.82f},
                                 {-0.6f, -1.13f},
                                 {0.0f, -1.21f},
                                 {0.6f, -1.13f},
                                 {0.98f, -0.82f},
                                 {1.12f, -0.35f},
                                 {1.02f, 0.18f},
                                 {0.9f, -0.2f},
                                 {0.6f, -0.38f},
                                 {0.2f, -0.34f},
                                 {-0.2f, -0.34f},
                                 {-0.6f, -0.38f},
                                 {-0.9f, -0.2f}}));
      break;
  }
  return hair;
}

// Returns a single part as it is and merges several into one. The list must not be empty.
Shape UnionOf(const std::vector<Shape>& parts) {
  return parts.size() == 1 ? parts.front() : Union(parts);
}

// The gradient is anchored to the head, from v = -1.3 to 0.8, and not to the shape. Back and front
// hair therefore have the same colour at the same height, and the layers match where they meet.
void DrawHairShape(Canvas& c, const Shape& s, Color hair, const Head& h) {
  c.Outlined(s, Linear(h.P(0, -1.3f), Shade(hair, 0.15f), h.P(0, 0.8f), Shade(hair, -0.1f)), kLine,
             kLineW);
}

// Paints a highlight at the upper left: a streak from 218 to 250 degrees and a dot at 258 that
// continues it. The clip limits both to the hair, because at 0.95 of the face height they would
// otherwise run over bare forehead in open styles.
void DrawHairShine(Canvas& c, const Shape& front, const Head& h) {
  c.PushClip(front);
  c.Fill(Arc(kHead, h.ry * 0.95f, 218, 250, 3.5f), WithAlpha(kWhite, 0.4f), 1, 1.5f);
  c.Fill(Circle(Polar(kHead, h.ry * 0.95f, 258), 3), WithAlpha(kWhite, 0.4f), 1, 1.5f);
  c.PopClip();
}

// ---- body ---------------------------------------------------------------------------

// The red variant is told by its shape as well as its colour: a broad dotted tie with a gold
// clip, or a large dotted bow with long tails, so colour-blind players see it too.
void DrawRedNeckwear(Canvas& c, Neckwear neck) {
  const Color dot = WithAlpha(kWhite, 0.95f);
  if (neck == Neckwear::Tie) {
    // At its widest the blade measures 42, from x = 89 to 131, against 24 for the ordinary tie, so
    // the difference survives in a small picture.
    Shape blade = Polygon({{103, 254}, {117, 254}, {131, 304}, {110, 324}, {89, 304}});
    c.Outlined(blade, VerticalShade(kRed, 252, 322), kLine, kLineW);
    // The clip keeps the dots from crossing the outline. It must be popped before the knot and the
    // clip bar are drawn, since both reach beyond the blade.
    c.PushClip(blade);
    for (Vec d : {Vec{104, 266}, Vec{117, 276}, Vec{100, 292}, Vec{116, 302}, Vec{108, 316}})
      c.Fill(Circle(d, 4.2f), dot);
    c.PopClip();
    // The knot comes after the blade and covers its cut-off top edge at y = 254.
    c.Outlined(Polygon({{99, 240}, {121, 240}, {118, 257}, {102, 257}}), Shade(kRed, -0.12f), kLine,
               kLineW);
    c.Outlined(RoundRect(84, 280, 136, 287, 3), kGold, kLine, 2.2f);
    return;
  }
  // The two tails overlap around x = 110, so the union is one piece and has no line down the
  // middle.
  Shape tails = Union(Polygon({{106, 248}, {88, 306}, {99, 300}, {108, 308}, {112, 250}}),
                      Polygon({{114, 248}, {132, 306}, {121, 300}, {112, 308}, {108, 250}}));
  c.Outlined(tails, Shade(kRed, -0.1f), kLine, kLineW);
  // The bow spans 84 units, from x = 68 to 152, where the ordinary ribbon spans 52.
  Shape wings = Union(Blob({{110, 246}, {86, 226}, {68, 234}, {70, 262}, {90, 262}}),
                      Blob({{110, 246}, {134, 226}, {152, 234}, {150, 262}, {130, 262}}));
  c.Outlined(wings, VerticalShade(kRed, 224, 264, 0.2f, -0.05f), kLine, kLineW);
  c.PushClip(wings);
  for (Vec d : {Vec{80, 240}, Vec{92, 254}, Vec{140, 240}, Vec{128, 254}})
    c.Fill(Circle(d, 4.2f), dot);
  c.PopClip();
  // Painted last to hide the point at (110, 246) where the wings meet the tails.
  c.Outlined(Circle({110, 246}, 8.5f), Shade(kRed, -0.12f), kLine, kLineW);
}

// Draws the ordinary neckwear in the applicant's own colour. An open collar returns at once, even
// for the Bowtie detail; otherwise a bowtie replaces tie and ribbon alike.
void DrawNeckwear(Canvas& c, Neckwear neck, Color tie, bool bowtie) {
  if (neck == Neckwear::OpenCollar) return;
  if (bowtie) {
    Shape wings = Union(Blob({{110, 244}, {92, 232}, {84, 242}, {86, 256}, {94, 258}}),
                        Blob({{110, 244}, {128, 232}, {136, 242}, {134, 256}, {126, 258}}));
    c.Outlined(wings, tie, kLine, kLineW);
    c.Outlined(RoundRect(103, 237, 117, 253, 4), Shade(tie, -0.15f), kLine, kLineW);
    return;
  }
  if (neck == Neckwear::Tie) {
    Shape blade = Polygon({{106, 255}, {114, 255}, {122, 300}, {110, 315}, {98, 300}});
    c.Outlined(blade, VerticalShade(tie, 252, 312), kLine, kLineW);
    c.PushClip(blade);
    // Four slanted stripes, 13 apart, with y = 264, 277, 290 and 303. They run from x = 90 to 130,
    // wider than the blade, and rely on the clip to end at its edges.
    for (int i = 0; i < 4; ++i) {
      float y = 264 + float(i) * 13;
      c.Fill(Polygon({{90, y + 6}, {130, y - 6}, {130, y - 1}, {90, y + 11}}),
             WithAlpha(Shade(tie, 0.35f), 0.8f));
    }
    c.PopClip();
    c.Outlined(Polygon({{102, 242}, {118, 242}, {115, 256}, {105, 256}}), Shade(tie, -0.1f), kLine,
               kLineW);
    return;
  }
  // Ribbon bow at the blouse collar.
  Shape tails = Union(Polygon({{107, 248}, {97, 282}, {104, 279}, {110, 284}, {112, 250}}),
                      Polygon({{113, 248}, {123, 282}, {116, 279}, {110, 284}, {108, 250}}));
  // Tails, wings, knot: each layer hides the loose ends of the one before.
  c.Outlined(tails, Shade(tie, -0.1f), kLine, kLineW);
  Shape wings = Union(Blob({{110, 246}, {94, 234}, {84, 240}, {86, 256}, {96, 256}}),
                      Blob({{110, 246}, {126, 234}, {136, 240}, {134, 256}, {124, 256}}));
  c.Outlined(wings, VerticalShade(tie, 232, 258, 0.2f, -0.05f), kLine, kLineW);
  c.Outlined(Circle({110, 246}, 6.5f), Shade(tie, -0.12f), kLine, kLineW);
}

// Builds the clothing from the skin outwards. Each layer hides the raw edge of the one beneath:
// the torso covers the lower end of the neck, the collar the top of the shirt opening, and the
// lapels its slanting sides.
void DrawBody(Canvas& c, const Look& look) {
  Color skin = look.skin;
  Shape neck = RoundRect(93, 168, 127, 244, 12);
  c.Outlined(neck, Shade(skin, -0.07f), kLine, kLineW);
  c.PushClip(neck);
  // The shadow of the chin. The ellipse is twice as wide as the neck, so its sides are cut by the
  // clip and only a curved band remains.
  c.Fill(Ellipse({kHead.x, 200}, 34, 16), Shade(skin, -0.2f), 1, 3);
  c.PopClip();

  // Extends to y = 432, far below the card's edge at 346. The lower corners begin to round at 368,
  // so the card's clip removes them and the jacket seems to run on past the picture.
  Shape torso = RoundRect(16, 232, 204, 432, 64);
  c.Outlined(torso, VerticalShade(look.suit, 232, 350, 0.1f, -0.1f), kLine, kLineW);

  Shape vee = Polygon({{83, 230}, {137, 230}, {110, 312}});
  c.Outlined(vee, look.shirt, kLine, kLineW);
  // A triangle in the neck's colour continues the bare skin into the shirt opening, where a tie
  // would otherwise hang.
  if (look.neck == Neckwear::OpenCollar) {
    c.Fill(Polygon({{97, 230}, {123, 230}, {110, 258}}), Shade(skin, -0.07f));
  }
  // Collar wings over the top of the vee.
  std::vector<Vec> collar = look.neck == Neckwear::OpenCollar
                                ? std::vector<Vec>{{92, 226}, {108, 258}, {96, 268}, {80, 238}}
                                : std::vector<Vec>{{92, 228}, {110, 246}, {100, 262}, {82, 240}};
  c.Outlined(Polygon(collar), Shade(look.shirt, 0.08f), kLine, kLineW);
  c.Outlined(Polygon(Mirror(collar)), Shade(look.shirt, 0.08f), kLine, kLineW);

  // An open collar rules the red version out, whatever the detail says, because there is nothing
  // for it to replace.
  const bool red = look.detail == Detail::RedTie && look.neck != Neckwear::OpenCollar;
  // Ordinary neckwear goes below the lapels, which overlap its edges; the red version waits until
  // the end of the method.
  if (!red) DrawNeckwear(c, look.neck, look.tie, look.detail == Detail::Bowtie);

  std::vector<Vec> lapel{{82, 230}, {110, 314}, {103, 320}, {74, 274}, {83, 264}, {62, 246}};
  Color lapelColor = Shade(look.suit, -0.12f);
  // The lapels meet at (110, 314), just under the tip of the shirt opening at y = 312, so no shirt
  // shows below them.
  c.Outlined(Polygon(lapel), lapelColor, kLine, kLineW);
  c.Outlined(Polygon(Mirror(lapel)), lapelColor, kLine, kLineW);
  c.Outlined(Circle({110, 329}, 4.5f), Shade(look.suit, -0.3f), kLine, 2);
  // Breast pocket seam.
  c.Fill(Capsule({46, 288}, {74, 285}, 1.5f), Shade(look.suit, -0.3f));
  // Worn over the jacket, so that all of it shows.
  if (red) DrawRedNeckwear(c, look.neck);
}

// ---- face ---------------------------------------------------------------------------

void DrawEyes(Canvas& c, const Look& look, const Head& h) {
  Color eye = Rgb(0x2f2433);
  for (int side : {-1, 1}) {
    Vec e = h.eye(side);
    // Wink and Tongue close only the eye on the right of the picture (side = 1), while ClosedEyes
    // closes both.
    bool closed = look.detail == Detail::ClosedEyes ||
                  ((look.detail == Detail::Wink || look.detail == Detail::Tongue) && side > 0);
    // Sleepy is tested first and draws arcs that sag below their ends, like lowered lids. The
    // closed eyes in the next branch arch upwards instead, which reads as a smile.
    if (look.detail == Detail::Sleepy) {
      c.Fill(Arc({e.x, e.y - 6}, 9, 30, 150, 2.6f), eye);
    } else if (closed) {
      c.Fill(Arc({e.x, e.y + 6}, 10, 200, 340, 3.4f), eye);
    } else if (look.detail == Detail::HeartEyes) {
      c.Outlined(Heart({e.x, e.y + 1}, 12), Rgb(0xff3d6e), kLine, 2);
      c.Fill(Circle({e.x - 4, e.y - 3}, 2.4f), WithAlpha(kWhite, 0.85f));
    } else {
      // Surprise makes the eyes taller, 10.5 against 9.5, and keeps their width.
      float ry = look.detail == Detail::Surprised ? 10.5f : 9.5f;
      c.Fill(Ellipse(e, 7.2f, ry), eye);
      c.Fill(Circle({e.x + 2.4f, e.y - 3.6f}, 2.8f), kWhite);
      c.Fill(Circle({e.x - 2.2f, e.y + 3.4f}, 1.3f), WithAlpha(kWhite, 0.8f));
    }
    // Lashes belong to open, ordinary eyes. Drawn on the other kinds they would float beside a
    // line or a heart, hence the four exclusions.
    if (look.lashes && !closed && look.detail != Detail::HeartEyes && look.detail != Detail::Sleepy)
      c.Fill(
          Capsule({e.x + float(side) * 6.0f, e.y - 6}, {e.x + float(side) * 11.0f, e.y - 10}, 1.6f),
          eye);
  }
}

// Places an arc above each eye in a darker shade of the hair colour. With the eye at y = 157 the
// top of the arc lies at 157 + 8 - 21 = 144, and a surprised look raises it by 6 to 138.
void DrawBrows(Canvas& c, const Look& look, const Head& h) {
  Color brow = Shade(look.hairColor, -0.25f);
  // Bald darkens the colour less than the other styles do.
  if (look.hair == HairStyle::Bald) brow = Shade(look.hairColor, -0.1f);
  float lift = look.detail == Detail::Surprised ? -6.0f : 0.0f;
  for (int side : {-1, 1}) {
    Vec e = h.eye(side);
    c.Fill(Arc({e.x, e.y + 8 + lift}, 21, 248, 292, 2.6f), brow);
  }
}

// Surprised and Tongue replace the mouth and return early; other details get the plain smile. The
// reference point m is at y = 173.
void DrawMouth(Canvas& c, const Look& look) {
  Color lip = Rgb(0x8a3b3b);
  Vec m{kHead.x, kHead.y + 25};
  if (look.detail == Detail::Surprised) {
    c.Outlined(Ellipse({m.x, m.y + 8}, 8, 10), Rgb(0xb8444f), kLine, 2.6f);
    return;
  }
  if (look.detail == Detail::Tongue) {
    // A cheeky face big enough to see in the smallest grid: a wink and the tongue stuck out
    // of an open grin.
    c.Outlined(
        Blob(
            {{m.x - 18, m.y + 1}, {m.x + 18, m.y + 1}, {m.x + 10, m.y + 12}, {m.x - 10, m.y + 12}}),
        Rgb(0x6b2430), kLine, 2.6f);
    // The tongue is painted after the grin. It starts inside the open mouth, at m.y + 5, and hangs
    // to m.y + 32, which is y = 205 and still above the chin of a Round face at 211.
    c.Outlined(Blob({{m.x - 11, m.y + 5},
                     {m.x + 11, m.y + 5},
                     {m.x + 13, m.y + 22},
                     {m.x, m.y + 32},
                     {m.x - 13, m.y + 22}}),
               Rgb(0xff7a93), kLine, 2.6f);
    c.Fill(Capsule({m.x, m.y + 10}, {m.x, m.y + 23}, 1.5f), Rgb(0xd9506a));
    return;
  }
  c.Fill(Arc({m.x, m.y - 3}, 11, 30, 150, 2.4f), lip);
}

// Paints the ears first, so that the face covers their inner halves, then the skin, cheeks, eyes,
// brows and nose. Beard and mouth come last because they lie over the skin.
void DrawFace(Canvas& c, const Look& look, const Head& h) {
  Color skin = look.skin;
  for (int side : {-1, 1}) {
    Vec ear = h.P(float(side) * 0.97f, 0.14f);
    c.Outlined(Ellipse(ear, 10, 14), skin, kLine, kLineW);
    // The ear fold follows the outer side: -70 to 70 degrees on the right, and the same arc turned
    // by 180 degrees on the left.
    c.Fill(Arc({ear.x - float(side) * 1.0f, ear.y}, 5.5f, side > 0 ? -70.0f : 110.0f,
               side > 0 ? 70.0f : 250.0f, 1.6f),
           Shade(skin, -0.25f));
  }
  // The lighter centre lies up and to the left, on the same side as the hair shine, so the light
  // seems to come from one direction.
  c.Outlined(h.face, Radial(h.P(-0.35f, -0.45f), h.rx * 1.9f, Shade(skin, 0.12f), skin), kLine,
             kLineW);
  if (look.hair == HairStyle::Bald)
    c.Fill(Ellipse(h.P(-0.3f, -0.72f), 14, 7), WithAlpha(kWhite, 0.45f), 1, 2);
  for (int side : {-1, 1})
    c.Fill(Ellipse(h.P(float(side) * 0.6f, 0.45f), 10, 6), WithAlpha(Rgb(0xff7f86), 0.42f), 1,
           2.5f);
  DrawEyes(c, look, h);
  DrawBrows(c, look, h);
  c.Fill(Arc({kHead.x, kHead.y + 14}, 4.5f, 20, 160, 1.8f), Shade(skin, -0.28f));
  if (look.detail == Detail::Beard) {
    // A chin crescent up to the sideburns, joined to a moustache over the mouth.
    Shape jaw =
        Subtract(Grow(h.face, 2), Ellipse({kHead.x, kHead.y - 6}, h.rx * 0.97f, h.ry * 0.9f));
    // The rectangle keeps only the part of the jaw band below y = 152; without it the band would
    // run on over the forehead. The ellipse, cut to the face, adds depth at the chin.
    Shape chin = Union(Intersect(jaw, RoundRect(0, kHead.y + 4, 220, 270, 0)),
                       Intersect(Grow(h.face, 2), Ellipse({kHead.x, kHead.y + 50}, 34, 17)));
    Vec m{kHead.x, kHead.y + 21};
    Shape tache = Blob({{m.x, m.y - 3},
                        {m.x - 14, m.y - 5},
                        {m.x - 24, m.y + 2},
                        {m.x - 12, m.y + 5},
                        {m.x, m.y + 2},
                        {m.x + 12, m.y + 5},
                        {m.x + 24, m.y + 2},
                        {m.x + 14, m.y - 5}});
    // Merging chin and moustache first gives them one outline and one gradient.
    c.Outlined(Union(chin, tache),
               VerticalShade(Shade(look.hairColor, -0.1f), kHead.y, kHead.y + 70), kLine, kLineW);
  }
  // Must follow the beard, which would otherwise cover parts of the mouth.
  DrawMouth(c, look);
}

// ---- details ------------------------------------------------------------------------

void DrawGlasses(Canvas& c, const Head& h, bool bold) {
  // With bold set this is the Glasses detail, with heavy rounded rectangles; without it, the thin
  // round pair that belongs to a base look.
  Color frame = bold ? Rgb(0x1f2a44) : Rgb(0x6b4a3a);
  float hw = bold ? 3.4f : 2.0f;
  for (int side : {-1, 1}) {
    Vec e = h.eye(side);
    Shape lens = bold ? RoundRect(e.x - 16, e.y - 13, e.x + 16, e.y + 13, 9) : Circle(e, 14);
    // The lens is mostly transparent, so the eyes painted earlier remain visible through it.
    c.Fill(lens, WithAlpha(kWhite, 0.22f));
    c.Fill(Ring(lens, hw), frame);
    // The arm starts at the outer rim of the lens, 16 or 14 from the eye to match the lens shape,
    // and ends at the side of the face.
    Vec outer{e.x + float(side) * (bold ? 16.0f : 14.0f), e.y - 3};
    c.Fill(Capsule(outer, h.P(float(side) * 0.98f, 0.0f), hw * 0.7f), frame);
  }
  c.Fill(Arc({kHead.x, kHead.y + 11}, 8, 210, 330, hw * 0.8f), frame);
}

void DrawSunglasses(Canvas& c, const Head& h) {
  Color frame = Rgb(0x15161d);
  for (int side : {-1, 1}) {
    Vec e = h.eye(side);
    Shape lens = Blob({{e.x - 17, e.y - 10},
                       {e.x + 17, e.y - 10},
                       {e.x + 15, e.y + 6},
                       {e.x, e.y + 12},
                       {e.x - 15, e.y + 6}});
    // These lenses are opaque and hide the eyes, including any lashes drawn before.
    c.Outlined(lens, Linear({0, e.y - 10}, Rgb(0x3b3f58), {0, e.y + 12}, Rgb(0x10111a)), frame,
               2.5f);
    // The glint starts at e.y - 12, above the top edge of the lens at e.y - 10, so it needs the
    // clip.
    c.PushClip(lens);
    c.Fill(Capsule({e.x - 10, e.y + 4}, {e.x + 2, e.y - 12}, 2.6f), WithAlpha(kWhite, 0.55f));
    c.PopClip();
    c.Fill(Capsule({e.x + float(side) * 17.0f, e.y - 8}, h.P(float(side) * 0.98f, -0.02f), 2.6f),
           frame);
  }
  c.Fill(Capsule({kHead.x - 8, kHead.y + 1}, {kHead.x + 8, kHead.y + 1}, 3), frame);
}

// Places headgear by the top of the face: top is 1.1 radii above the centre, about y = 78.7 on a
// Round face, so it sits over the crown of the hair. Any kind other than Hat and Beret is drawn as
// the hard hat, so new headgear needs its own branch.
void DrawHat(Canvas& c, const Head& h, Detail kind) {
  float top = kHead.y - h.ry * 1.1f;
  if (kind == Detail::Hat) {
    Color felt = Rgb(0x3b3440);
    // The brim comes first, so that the lower edge of the crown overlaps it.
    c.Outlined(Ellipse({kHead.x, top + 16}, 78, 14),
               Linear({0, top}, Shade(felt, 0.15f), {0, top + 30}, felt), kLine, kLineW);
    Shape crown = Blob({{kHead.x - 44, top + 14},
                        {kHead.x - 40, top - 22},
                        {kHead.x - 12, top - 36},
                        {kHead.x + 14, top - 36},
                        {kHead.x + 40, top - 22},
                        {kHead.x + 44, top + 14}});
    c.Outlined(crown, Linear({0, top - 36}, Shade(felt, 0.2f), {0, top + 14}, felt), kLine, kLineW);
    c.PushClip(crown);
    // The band is a rectangle as wide as the canvas; the clip gives it the curved sides of the
    // crown.
    c.Fill(RoundRect(0, top - 2, 220, top + 10, 0), Rgb(0xe2574c));
    c.PopClip();
    c.Fill(Capsule({kHead.x - 20, top - 26}, {kHead.x - 2, top - 30}, 2.5f),
           WithAlpha(kWhite, 0.3f));
  } else if (kind == Detail::Beret) {
    Color wool = Rgb(0xd7304f);
    Shape beret = Rotate(Ellipse({kHead.x + 8, top + 2}, 66, 24), {kHead.x, top}, -10);
    c.Outlined(beret, Linear({0, top - 24}, Shade(wool, 0.2f), {0, top + 24}, Shade(wool, -0.1f)),
               kLine, kLineW);
    c.Outlined(Capsule({kHead.x + 4, top - 22}, {kHead.x + 8, top - 32}, 3), Shade(wool, -0.2f),
               kLine, 2.4f);
  } else {  // hard hat
    Color shell = Rgb(0xffc629);
    // Cutting the ellipse at its own centre line leaves a half dome with a flat bottom, and the
    // brim drawn next covers that edge.
    Shape dome = Intersect(Ellipse({kHead.x, top + 26}, 64, 58), RoundRect(0, 0, 220, top + 26, 0));
    c.Outlined(dome, Linear({0, top - 32}, Shade(shell, 0.3f), {0, top + 26}, shell), kLine,
               kLineW);
    c.Outlined(RoundRect(kHead.x - 76, top + 18, kHead.x + 76, top + 32, 7), Shade(shell, -0.1f),
               kLine, kLineW);
    c.Outlined(RoundRect(kHead.x - 9, top - 31, kHead.x + 9, top + 18, 5), Shade(shell, -0.08f),
               kLine, 2.4f);
  }
}

// Paints what a detail adds on top of the finished head. Some details live elsewhere: beard,
// mouths, and closed or heart-shaped eyes in the face methods, bowtie and red tie in DrawBody.
// Those reach the default case. Wink and Sleepy are split: DrawEyes changes the eyes, and this
// method adds the extra mark.
void DrawDetail(Canvas& c, const Look& look, const Head& h, const Shape& frontHair) {
  switch (look.detail) {
    case Detail::Glasses:
      DrawGlasses(c, h, true);
      break;
    case Detail::Sunglasses:
      DrawSunglasses(c, h);
      break;
    case Detail::Moustache: {
      Color hair = Shade(look.hairColor, -0.1f);
      Vec m{kHead.x, kHead.y + 21};
      // Half an outline that begins and ends on the axis at x = 110, so the mirrored half joins it
      // without a gap.
      std::vector<Vec> left{{m.x, m.y - 3},       {m.x - 10, m.y - 7}, {m.x - 21, m.y - 5},
                            {m.x - 29, m.y - 12}, {m.x - 27, m.y},     {m.x - 16, m.y + 6},
                            {m.x - 5, m.y + 4},   {m.x, m.y + 2}};
      c.Outlined(Union(Blob(left), Blob(Mirror(left))), hair, kLine, 2.6f);
      break;
    }
    case Detail::Flower: {
      Vec f{150, 258};
      std::vector<Shape> petals;
      // Five petals, 72 degrees apart with the first pointing up. Neighbouring centres are about
      // 13.5 apart and each radius is 10.5, so the circles overlap and merge into one flower.
      for (int i = 0; i < 5; ++i)
        petals.push_back(Circle(Polar(f, 11.5f, -90.0f + 72.0f * float(i)), 10.5f));
      // The stem is painted before the petals, which cover its upper end.
      c.Outlined(Capsule({f.x - 2, f.y + 10}, {f.x - 9, f.y + 34}, 2.6f), Rgb(0x4caf50), kLine, 2);
      c.Outlined(Union(petals), Rgb(0xff7eb6), kLine, 2.6f);
      c.Outlined(Circle(f, 7.5f), Rgb(0xffd54a), kLine, 2.2f);
      break;
    }
    case Detail::Wink: {
      // The star goes beside the eye at side 1, the one that DrawEyes closes for this detail.
      Vec e = h.eye(1);
      c.Outlined(Star({e.x + 20, e.y - 16}, 10, 4.5f, 4, -90), Rgb(0xffd83d), kLine, 2.2f);
      break;
    }
    case Detail::HairBow: {
      Vec b = h.P(0.62f, -0.98f);
      Shape wings = Union(
          Blob({{b.x, b.y}, {b.x - 22, b.y - 14}, {b.x - 26, b.y + 4}, {b.x - 18, b.y + 14}}),
          Blob({{b.x, b.y}, {b.x + 22, b.y - 14}, {b.x + 26, b.y + 4}, {b.x + 18, b.y + 14}}));
      // The wings turn about the knot's centre, so the knot needs no rotation of its own to stay
      // in the middle.
      wings = Rotate(wings, b, 18);
      c.Outlined(wings, Linear({0, b.y - 16}, Rgb(0xff7a9c), {0, b.y + 16}, Rgb(0xe8436a)), kLine,
                 kLineW);
      c.Outlined(Circle(b, 7), Rgb(0xd93a61), kLine, kLineW);
      break;
    }
    case Detail::Hat:
    case Detail::Beret:
    case Detail::HardHat:
      DrawHat(c, h, look.detail);
      break;
    case Detail::SweatDrop: {
      Vec d = h.P(1.02f, -0.55f);
      Shape drop = Drop(d, 12.5f);
      c.Outlined(drop, Linear({0, d.y - 20}, Rgb(0xc9f0ff), {0, d.y + 10}, Rgb(0x5fc4f5)), kLine,
                 2.6f);
      c.Fill(Ellipse({d.x - 4.5f, d.y + 1}, 2.8f, 4.5f), WithAlpha(kWhite, 0.9f));
      break;
    }
    case Detail::Badge: {
      // Fixed in canvas coordinates, because the badge belongs to the jacket and not to the head.
      // The two ribbon ends are drawn first so that the medal covers their tops.
      Vec b{62, 272};
      c.Outlined(
          Polygon(
              {{b.x - 12, b.y - 4}, {b.x - 2, b.y - 4}, {b.x - 6, b.y + 30}, {b.x - 16, b.y + 25}}),
          Rgb(0x3f7be0), kLine, 2);
      c.Outlined(
          Polygon(
              {{b.x + 2, b.y - 4}, {b.x + 12, b.y - 4}, {b.x + 16, b.y + 25}, {b.x + 6, b.y + 30}}),
          Rgb(0x3f7be0), kLine, 2);
      c.Outlined(Circle(b, 17), Radial({b.x - 5, b.y - 6}, 20, Rgb(0xffe58a), kGold), kLine, 2.8f);
      c.Fill(Star(b, 11, 5, 5), Rgb(0xfff6d0));
      break;
    }
    case Detail::NameTag: {
      // Both straps end at y = 264, just below the tag's upper edge at 262, and the tag then
      // covers their ends.
      c.Fill(Polyline({{98, 232}, {140, 264}}, 2.2f), Rgb(0x3f7be0));
      c.Fill(Polyline({{122, 232}, {174, 264}}, 2.2f), Rgb(0x3f7be0));
      Shape tag = RoundRect(130, 262, 184, 298, 5);
      c.Outlined(tag, kWhite, kLine, 2.8f);
      // The clip gives the square header strip the tag's rounded upper corners.
      c.PushClip(tag);
      c.Fill(RoundRect(130, 262, 184, 273, 0), Rgb(0x3f7be0));
      c.PopClip();
      c.Fill(Capsule({139, 282}, {175, 282}, 2.2f), Rgb(0x9aa3b5));
      c.Fill(Capsule({139, 290}, {163, 290}, 2.2f), Rgb(0x9aa3b5));
      break;
    }
    case Detail::Earrings:
      for (int side : {-1, 1}) {
        // Anchored in face radii, so the earring hangs near the lower end of the ear on narrow and
        // wide faces alike.
        Vec e = h.P(float(side) * 0.99f, 0.4f);
        c.Fill(Capsule(e, {e.x, e.y + 8}, 2.0f), kGold);
        c.Outlined(Circle({e.x, e.y + 17}, 10),
                   Radial({e.x - 3, e.y + 13}, 12, Rgb(0xffef9a), kGold), kLine, 2.6f);
      }
      break;
    case Detail::Bandaid: {
      Vec b = h.P(0.56f, 0.38f);
      // Strip and pad use the same centre and the same angle, which keeps the pad aligned on the
      // strip.
      Shape strip = Rotate(RoundRect(b.x - 21, b.y - 8, b.x + 21, b.y + 8, 8), b, -28);
      c.Outlined(strip, Rgb(0xf7c98f), kLine, 2.4f);
      c.Fill(Rotate(RoundRect(b.x - 7, b.y - 5.5f, b.x + 7, b.y + 5.5f, 2), b, -28), Rgb(0xfff1de));
      break;
    }
    case Detail::Headphones: {
      Color shell = Rgb(0x2fb8c4);
      // The band's radius comes from the face width, so that its ends reach the ear cups; the cups
      // are drawn after it and cover the ends.
      c.Outlined(Arc(kHead, h.rx * 1.14f, 192, 348, 5), shell, kLine, kLineW);
      for (int side : {-1, 1}) {
        Vec e = h.P(float(side) * 1.04f, 0.08f);
        c.Outlined(RoundRect(e.x - 11, e.y - 19, e.x + 11, e.y + 19, 10), Shade(shell, -0.1f),
                   kLine, kLineW);
        c.Fill(RoundRect(e.x - 5, e.y - 12, e.x + 5, e.y + 12, 5), Shade(shell, 0.3f));
      }
      break;
    }
    case Detail::Ahoge: {
      Vec root = h.P(0.05f, -1.12f);
      std::vector<Vec> strand = SmoothPath(
          {root, {root.x + 2, root.y - 18}, {root.x + 16, root.y - 32}, {root.x + 30, root.y - 26}},
          8);
      // The strand is drawn twice, first wider in the line colour and then narrower in the hair
      // colour, which leaves a dark rim along an open line.
      c.Fill(Polyline(strand, 4.0f + kLineW), kLine);
      c.Fill(Polyline(strand, 4.0f), Shade(look.hairColor, 0.1f));
      break;
    }
    case Detail::Mask: {
      // Cutting the box with the slightly enlarged face makes the mask follow the jaw. Its top at
      // y = 161 covers nose and mouth.
      Shape mask = Intersect(Grow(h.face, 1), RoundRect(kHead.x - 44, kHead.y + 13, kHead.x + 44,
                                                        kHead.y + h.ry + 6, 16));
      // The ear loops come before the mask, which hides where they begin.
      for (int side : {-1, 1})
        c.Fill(Capsule(h.P(float(side) * 0.72f, 0.28f), h.P(float(side) * 0.96f, 0.05f), 1.8f),
               Rgb(0xdfe6ee));
      c.Outlined(mask, Linear({0, kHead.y + 13}, kWhite, {0, kHead.y + 60}, Rgb(0xdfe8f1)), kLine,
                 2.6f);
      c.PushClip(mask);
      for (int i = 0; i < 2; ++i)
        c.Fill(Capsule({kHead.x - 40, kHead.y + 28 + 11.0f * float(i)},
                       {kHead.x + 40, kHead.y + 28 + 11.0f * float(i)}, 1.2f),
               Rgb(0xb9c6d4));
      c.PopClip();
      break;
    }
    case Detail::Pencil: {
      // The pencil is laid out horizontally around this centre, and each part is then turned by
      // the same -58 degrees about it. A part with another angle or pivot would come apart from
      // the rest.
      Vec centre = h.P(1.0f, -0.2f);
      float len = 30;
      Shape body = Rotate(RoundRect(centre.x - len, centre.y - 5, centre.x + len, centre.y + 5, 1),
                          centre, -58);
      Shape tip = Rotate(Polygon({{centre.x + len, centre.y - 5},
                                  {centre.x + len + 13, centre.y},
                                  {centre.x + len, centre.y + 5}}),
                         centre, -58);
      // Overlaps the body by one unit, so the union below is a single piece.
      Shape eraser =
          Rotate(RoundRect(centre.x - len - 9, centre.y - 5, centre.x - len + 1, centre.y + 5, 3),
                 centre, -58);
      // The whole pencil gets one outline first; tip, lead and eraser are then recoloured without
      // outlines of their own.
      c.Outlined(Union(Union(body, tip), eraser), Rgb(0xffcf3a), kLine, 2.4f);
      c.Fill(tip, Rgb(0xf4d3a6));
      c.Fill(Rotate(Circle({centre.x + len + 11, centre.y}, 2.5f), centre, -58), Rgb(0x444444));
      c.Fill(eraser, Rgb(0xff8fa3));
      break;
    }
    case Detail::CatEars: {
      Color band = Rgb(0x2c2630);
      // The angles lie 38 degrees either side of straight up (270), which makes the ears
      // symmetric.
      for (float a : {232.0f, 308.0f}) {
        Vec base = Polar(kHead, h.ry * 1.02f, a);
        Vec tipPt = Polar(kHead, h.ry * 1.55f, a);
        // Stepping 17 at right angles to the ear's direction gives a base 34 wide that leans with
        // the ear.
        Vec l = Polar(base, 17, a - 90), r = Polar(base, 17, a + 90);
        c.Outlined(Polygon({l, tipPt, r}), band, kLine, 2.4f);
        Vec il = Polar(base, 9, a - 90), ir = Polar(base, 9, a + 90);
        c.Fill(Polygon({il, Lerp(base, tipPt, 0.7f), ir}), Rgb(0xff9cc0));
      }
      // The band is painted after the ears and crosses their bases.
      c.Outlined(Arc(kHead, h.ry * 1.05f, 200, 340, 3), band, kLine, 2);
      break;
    }
    case Detail::Monocle: {
      Vec e = h.eye(1);
      c.Fill(Circle(e, 16), WithAlpha(kWhite, 0.3f));
      // The wider dark ring under the narrower gold one forms the outline of the rim.
      c.Fill(Ring(Circle(e, 16), 4.2f), kLine);
      c.Fill(Ring(Circle(e, 16), 3), kGold);
      // The chain starts at the lower edge of the rim and ends 128 below the eye, at y = 285 on
      // the jacket.
      c.Fill(Polyline(SmoothPath({{e.x + 6, e.y + 13},
                                  {e.x + 12, e.y + 50},
                                  {e.x + 20, e.y + 90},
                                  {e.x + 12, e.y + 128}},
                                 8),
                      2.2f),
             kGold);
      break;
    }
    case Detail::StarClip: {
      Vec s = h.P(-0.55f, -0.62f);
      c.Outlined(Star(s, 20, 9, 5, -80), Rgb(0xffd83d), kLine, 2.8f);
      c.Fill(Circle({s.x - 4, s.y - 4}, 3.2f), WithAlpha(kWhite, 0.8f));
      break;
    }
    case Detail::Crown: {
      // Lower edge of the crown, set just above the face. The crown and its jewel both turn 8
      // degrees about this point, so the jewel stays in place on it.
      float base = kHead.y - h.ry * 1.08f;
      Shape crown = Polygon({{kHead.x - 28, base + 4},
                             {kHead.x - 32, base - 24},
                             {kHead.x - 15, base - 10},
                             {kHead.x, base - 32},
                             {kHead.x + 15, base - 10},
                             {kHead.x + 32, base - 24},
                             {kHead.x + 28, base + 4}});
      crown = Rotate(crown, {kHead.x, base}, 8);
      c.Outlined(crown, Linear({0, base - 32}, Rgb(0xffe98a), {0, base + 4}, kGold), kLine, kLineW);
      c.Fill(Rotate(Circle({kHead.x, base - 6}, 4.5f), {kHead.x, base}, 8), Rgb(0xe84a6a));
      break;
    }
    case Detail::PocketSquare: {
      Shape cloth =
          Polygon({{42, 289}, {45, 266}, {53, 278}, {61, 261}, {68, 277}, {77, 266}, {79, 286}});
      c.Outlined(cloth, Rgb(0xff5f8a), kLine, 2.6f);
      // Repaints the pocket seam over the lower edge of the cloth, a little longer and thicker
      // than the one from DrawBody, so the cloth appears to come out of the pocket.
      c.Fill(Capsule({46, 288}, {76, 285}, 2), Shade(look.suit, -0.3f));
      break;
    }
    case Detail::Sleepy: {
      Color z = Rgb(0x5566d6);
      // Four points trace a Z of side s from its upper left corner. The stroke shrinks more slowly
      // than the letter: 3.44 for s = 16 and 2.32 for s = 8, so the smallest one stays legible.
      auto letter = [&](Vec o, float s) {
        c.Fill(Polyline({{o.x, o.y}, {o.x + s, o.y}, {o.x, o.y + s}, {o.x + s, o.y + s}},
                        s * 0.14f + 1.2f),
               z);
      };
      letter(h.P(0.9f, -1.0f), 16);
      letter(h.P(1.32f, -1.45f), 11);
      letter(h.P(1.6f, -1.8f), 8);
      break;
    }
    case Detail::HairStreak: {
      // The stripe is longer than the fringe and ends at about y = 135. The clip cuts it to the
      // hair, so none of it lands on the skin; this is why the method needs the front hair shape.
      c.PushClip(frontHair);
      Vec a = h.P(0.2f, -1.3f);
      c.Fill(
          Polygon({{a.x, a.y}, {a.x + 18, a.y}, {a.x + 26, kHead.y - 12}, {a.x + 8, kHead.y - 14}}),
          Rgb(0xff5fa2));
      c.PopClip();
      break;
    }
    default:
      break;
  }
}

// Fixes the painting order for both entry points. Back hair precedes the body so that long hair
// falls behind the shoulders; the face follows the body so that the chin covers the neck. Without
// a body, the rest is unchanged.
void DrawHeadParts(Canvas& c, const Look& look, bool withBody) {
  Head h = MakeHead(look.face);
  Hair hair = MakeHair(look.hair, h);
  for (const Shape& s : hair.back) DrawHairShape(c, s, look.hairColor, h);
  if (withBody) DrawBody(c, look);
  DrawFace(c, look, h);
  // Kept in a variable because the same shape serves three times: as the hair itself, as the clip
  // for the shine and as the clip for a coloured streak.
  Shape front = UnionOf(hair.front);
  DrawHairShape(c, front, look.hairColor, h);
  // Three combed strands around a common centre 20 below the head's, with radii of 1.05, 1.16 and
  // 1.27 times the face height.
  if (look.hair == HairStyle::SlickBack) {
    for (int i = 0; i < 3; ++i)
      c.Fill(Arc({kHead.x, kHead.y + 20}, h.ry * (1.05f + 0.11f * float(i)), 235, 305, 1.5f),
             Shade(look.hairColor, -0.3f));
  }
  if (look.hair == HairStyle::TwinTails)
    for (int side : {-1, 1})
      c.Outlined(Circle(h.P(float(side) * 1.0f, -0.55f), 7), Rgb(0xffb43d), kLine, 2.4f);
  if (look.hair != HairStyle::Bald && look.hair != HairStyle::Buzz) DrawHairShine(c, front, h);
  // Sunglasses replace the applicant's usual pair; other details keep it, drawn above the fringe
  // and below the detail.
  if (look.glasses && look.detail != Detail::Sunglasses) DrawGlasses(c, h, false);
  DrawDetail(c, look, h, front);
}

}  // namespace

// Paints the card, then the bust within it, then the rim. PushClip and PopClip must enclose the
// bust, whose torso and long hair reach beyond the card.
void DrawPortrait(Canvas& c, const Look& look) {
  Shape card = RoundRect(4, 4, 216, 346, 24);
  Color tint = look.card;
  c.Fill(card, Linear({0, 0}, Shade(tint, 0.55f), {0, 350}, tint));
  // The clip is 2 units smaller than the card, so the bust ends under the rim and not at its outer
  // edge.
  c.PushClip(Grow(card, -2));
  c.Fill(Circle({110, 138}, 96), WithAlpha(kWhite, 0.55f), 1, 30);
  for (int i = 0; i < 7; ++i)
    c.Fill(Circle({20.0f + 30.0f * float(i), 326.0f - 12.0f * float(i % 2)}, 3),
           WithAlpha(Shade(tint, -0.15f), 0.35f));
  DrawHeadParts(c, look, true);
  c.PopClip();
  // Drawn after the clip is removed and after the bust, so that hair and shoulders cannot cover
  // the rim.
  c.Fill(Ring(card, 2.2f), Shade(tint, -0.28f));
}

// Paints neither card nor clip, so hair and headgear keep their full extent and the caller's
// background shows around them.
void DrawHead(Canvas& c, const Look& look) {
  DrawHeadParts(c, look, false);
}

}  // namespace assetgen
