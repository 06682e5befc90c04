// raster.cpp: distance functions, combinators and the premultiplied float canvas.
#include "tools/assetgen/raster.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

// Builds shapes as closures that return a signed distance, each paired with a box that bounds its
// inside, and combines them into new closures through min, max and offsets. Canvas::Fill walks the
// pixels of that box, samples the distance at each pixel centre, turns it into coverage and blends
// the paint over premultiplied floats. The view and the clip stack change later Fill calls, while
// Clear, Draw and Resized work on raw pixels. Alpha is divided out again in At and in Rgba8, which
// feeds WritePng.
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

Box Merge(Box a, Box b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
// Boxes that don't meet give an inverted result, with x0 above x1 or y0 above y1. Fill's loops
// then run over few pixels or none.
Box Overlap(Box a, Box b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
Box Inflate(Box a, float by) {
  return {a.x0 - by, a.y0 - by, a.x1 + by, a.y1 + by};
}

Box BoxOf(const std::vector<Vec>& pts) {
  // Starts inside out, so the first point sets all four sides.
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (Vec p : pts) b = Merge(b, {p.x, p.y, p.x, p.y});
  return b;
}

float SegmentDistance(Vec p, Vec a, Vec b) {
  Vec pa = p - a, ba = b - a;
  float len2 = Dot(ba, ba);
  // Clamping keeps the nearest point on the segment, which gives capsules their round ends. For a
  // (0,0), b (10,0) and p (13,4), h is 1.3 before the clamp and 1 after it, so the distance is 5,
  // measured to b. A segment of no length counts as the point a.
  float h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.0f;
  return Length(pa - ba * h);
}

// The curve passes through p1 at t = 0 and p2 at t = 1, while p0 and p3 just bend it. Neighbouring
// segments therefore join without a gap.
Vec CatmullRom(Vec p0, Vec p1, Vec p2, Vec p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  auto f = [&](float a, float b, float c, float d) {
    return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                   (-a + 3 * b - 3 * c + d) * t3);
  };
  return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)};
}

}  // namespace

float Length(Vec v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}
Vec Lerp(Vec a, Vec b, float t) {
  return a + (b - a) * t;
}
Vec Polar(Vec c, float r, float deg) {
  return {c.x + r * std::cos(deg * kDeg), c.y + r * std::sin(deg * kDeg)};
}

Color Rgb(std::uint32_t hex, float alpha) {
  return {float((hex >> 16) & 255) / 255.0f, float((hex >> 8) & 255) / 255.0f,
          float(hex & 255) / 255.0f, alpha};
}
// t isn't clamped here, so values outside 0..1 extrapolate. Linear and Radial clamp before they
// call this.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Color Shade(Color c, float amount) {
  // The target takes over c's alpha, so shading leaves transparency alone. An amount of -0.25
  // turns a component of 0.8 into 0.6.
  Color target = amount < 0 ? Color{0, 0, 0, c.a} : Color{1, 1, 1, c.a};
  return Mix(c, target, std::fabs(amount));
}
Color WithAlpha(Color c, float alpha) {
  return {c.r, c.g, c.b, alpha};
}

Shape Circle(Vec c, float r) {
  return {[=](Vec p) { return Length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape Ellipse(Vec c, float rx, float ry) {
  // Cheap distance estimate: exact on the outline, close near it, which is all coverage needs.
  return {[=](Vec p) {
            Vec q = p - c;
            float k0 = Length({q.x / rx, q.y / ry});
            float k1 = Length({q.x / (rx * rx), q.y / (ry * ry)});
            // At the centre both k0 and k1 reach zero and the quotient below has no value, so the
            // depth is taken as the smaller radius.
            if (k1 < 1e-6f) return -std::min(rx, ry);
            // Scales the implicit value by its slope. With rx 10, ry 5 and q (12,0), k0 is 1.2 and
            // k1 is 0.12, which gives 2, the true distance.
            return k0 * (k0 - 1.0f) / k1;
          },
          {c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

Shape RoundRect(float x0, float y0, float x1, float y1, float r) {
  Vec c{(x0 + x1) / 2, (y0 + y1) / 2};
  Vec half{(x1 - x0) / 2, (y1 - y0) / 2};
  // A radius above half the shorter side would turn the corners inside out, so it is cut back and
  // the shape becomes a pill.
  r = std::min({r, half.x, half.y});
  return {[=](Vec p) {
            // Symmetry folds the point into one quadrant, and q is then measured from the centre
            // of that corner's circle.
            Vec q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
            Vec outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
            // The first term works beyond the corner centre, the second inside it. For a 20 x 10
            // rectangle with r 2, the middle has q (-8,-3) and gets -3 - 2 = -5.
            return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
          },
          {x0, y0, x1, y1}};
}

Shape Polygon(std::vector<Vec> pts) {
  // Must be taken before pts is moved into the closure below.
  Box box = BoxOf(pts);
  return {[v = std::move(pts)](Vec p) {
            std::size_t n = v.size();
            // d stays a squared distance through the loop, so one square root at the end is
            // enough. The list needs at least one point.
            float d = Dot(p - v[0], p - v[0]);
            float s = 1;
            for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
              Vec e = v[j] - v[i], w = p - v[i];
              float len2 = Dot(e, e);
              Vec b = w - e * (len2 > 0 ? Clamp01(Dot(w, e) / len2) : 0.0f);
              d = std::min(d, Dot(b, b));
              bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
              // Flips the sign for each edge that a horizontal ray from p crosses, so an odd
              // number of crossings means inside, whichever way the points wind. The y test
              // includes one end of an edge and leaves out the other, so a vertex shared by two
              // edges isn't counted twice.
              if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
            }
            return s * std::sqrt(d);
          },
          box};
}

Shape Capsule(Vec a, Vec b, float r) {
  return {[=](Vec p) { return SegmentDistance(p, a, b) - r; }, Inflate(BoxOf({a, b}), r)};
}

Shape Polyline(const std::vector<Vec>& pts, float r) {
  return {[=](Vec p) {
            // With fewer than two points no segment lowers this value, and the shape covers
            // nothing.
            float d = 1e9f;
            for (std::size_t i = 0; i + 1 < pts.size(); ++i)
              d = std::min(d, SegmentDistance(p, pts[i], pts[i + 1]));
            return d - r;
          },
          Inflate(BoxOf(pts), r)};
}

Shape Arc(Vec c, float r, float fromDeg, float toDeg, float halfWidth) {
  std::vector<Vec> pts;
  // One step for each 4 degrees, but at least 8: a half circle gets 45 steps, an arc of 20 degrees
  // gets 8.
  int steps = std::max(8, int(std::fabs(toDeg - fromDeg) / 4));
  for (int i = 0; i <= steps; ++i)
    pts.push_back(Polar(c, r, fromDeg + (toDeg - fromDeg) * float(i) / float(steps)));
  return Polyline(pts, halfWidth);
}

Shape Star(Vec c, float outer, float inner, int points, float rotDeg) {
  std::vector<Vec> pts;
  // Outer and inner corners alternate, so five points give ten corners 36 degrees apart.
  for (int i = 0; i < points * 2; ++i)
    pts.push_back(Polar(c, i % 2 ? inner : outer, rotDeg + 180.0f * float(i) / float(points)));
  return Polygon(pts);
}

Shape Heart(Vec c, float size) {
  std::vector<Vec> pts;
  for (int i = 0; i < 96; ++i) {
    float t = 2 * std::numbers::pi_v<float> * float(i) / 96;
    float x = 16 * std::pow(std::sin(t), 3.0f);
    float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    // The curve spans -16..16 in x, so size is half the heart's width. y is negated because the
    // canvas grows downwards, and the 2 shifts the heart towards its centre: the lower tip, at y =
    // -17, lands 15/16 of size below c.
    pts.push_back({c.x + x * size / 16, c.y - (y + 2) * size / 16});
  }
  return Polygon(pts);
}

Shape Drop(Vec c, float r) {
  float tipDist = 2.1f * r;
  float phi = std::acos(r / tipDist) / kDeg;  // tangent points, measured from straight up
  std::vector<Vec> pts{{c.x, c.y - tipDist}};
  // Runs clockwise from the right tangent point, round the bottom, to the left one. phi is about
  // 61.6 degrees, so a goes from -28.4 to at most 208.4, and the polygon closes back to the tip.
  for (float a = -90 + phi; a <= 270 - phi; a += 6) pts.push_back(Polar(c, r, a));
  return Polygon(pts);
}

Shape Union(const Shape& a, const Shape& b) {
  return {[da = a.d, db = b.d](Vec p) { return std::min(da(p), db(p)); }, Merge(a.box, b.box)};
}

Shape Union(const std::vector<Shape>& parts) {
  // Reads the first part, so the list must not be empty.
  Box box = parts.front().box;
  for (const Shape& s : parts) box = Merge(box, s.box);
  return {[=](Vec p) {
            float d = 1e9f;
            for (const Shape& s : parts) {
              // Skip far-away parts cheaply: the box bounds the distance from below.
              Box b = s.box;
              float dx = std::max({b.x0 - p.x, 0.0f, p.x - b.x1});
              float dy = std::max({b.y0 - p.y, 0.0f, p.y - b.y1});
              // Compares squares to save a root: with d at 3, a part whose box is 5 away is
              // skipped, as 25 >= 9. Once p is inside a part d is negative, but boxes that contain
              // p are still evaluated because their distance is 0.
              if (dx * dx + dy * dy >= d * d && d < 1e8f) continue;
              d = std::min(d, s.d(p));
            }
            return d;
          },
          box};
}

Shape SmoothUnion(const Shape& a, const Shape& b, float k) {
  return {[da = a.d, db = b.d, k](Vec p) {
            float x = da(p), y = db(p);
            float h = Clamp01(0.5f + 0.5f * (y - x) / k);
            // Where the distances differ by k or more this is the plain minimum. Where they are
            // equal it dips by k / 4, which fills the crease: both at 0 with k = 8 gives -2. The
            // box grows by k to hold that bulge, and k must be above zero.
            return y + (x - y) * h - k * h * (1 - h);
          },
          Inflate(Merge(a.box, b.box), k)};
}

Shape Intersect(const Shape& a, const Shape& b) {
  return {[da = a.d, db = b.d](Vec p) { return std::max(da(p), db(p)); }, Overlap(a.box, b.box)};
}

Shape Subtract(const Shape& a, const Shape& b) {
  // Negating b's distance swaps its inside and outside. Cutting can't enlarge a, so a's box still
  // holds.
  return {[da = a.d, db = b.d](Vec p) { return std::max(da(p), -db(p)); }, a.box};
}

Shape Grow(const Shape& a, float by) {
  return {[da = a.d, by](Vec p) { return da(p) - by; }, Inflate(a.box, by)};
}

Shape Ring(const Shape& a, float halfWidth) {
  return {[da = a.d, halfWidth](Vec p) { return std::fabs(da(p)) - halfWidth; },
          Inflate(a.box, halfWidth)};
}

Shape Translate(const Shape& a, Vec by) {
  // The point is moved back while the box moves forward, so the original closure never needs to
  // know about the shift.
  return {[da = a.d, by](Vec p) { return da(p - by); },
          {a.box.x0 + by.x, a.box.y0 + by.y, a.box.x1 + by.x, a.box.y1 + by.y}};
}

Shape Rotate(const Shape& a, Vec pivot, float deg) {
  float cs = std::cos(deg * kDeg), sn = std::sin(deg * kDeg);
  std::vector<Vec> corners;
  for (Vec q : {Vec{a.box.x0, a.box.y0}, Vec{a.box.x1, a.box.y0}, Vec{a.box.x0, a.box.y1},
                Vec{a.box.x1, a.box.y1}}) {
    Vec r = q - pivot;
    corners.push_back({pivot.x + r.x * cs - r.y * sn, pivot.y + r.x * sn + r.y * cs});
  }
  // Applies the inverse rotation to the point, hence the swapped signs of sn compared with the
  // corners above. The box is rebuilt around the turned corners, so it can be looser than the
  // shape.
  return {[da = a.d, pivot, cs, sn](Vec p) {
            Vec r = p - pivot;
            return da({pivot.x + r.x * cs + r.y * sn, pivot.y - r.x * sn + r.y * cs});
          },
          BoxOf(corners)};
}

Shape Scale(const Shape& a, Vec pivot, float s) {
  // The result is multiplied by s to bring it back to design units. Without that, the edge ramp in
  // Fill would get wider or narrower with the scale. s must be above zero.
  return {[da = a.d, pivot, s](Vec p) { return da(pivot + (p - pivot) * (1 / s)) * s; },
          {pivot.x + (a.box.x0 - pivot.x) * s, pivot.y + (a.box.y0 - pivot.y) * s,
           pivot.x + (a.box.x1 - pivot.x) * s, pivot.y + (a.box.y1 - pivot.y) * s}};
}

Shape Everywhere() {
  // The distance is so far below zero that coverage is full, leaving the canvas edges and the
  // clips to limit the fill.
  return {[](Vec) { return -1e6f; }, {-1e6f, -1e6f, 1e6f, 1e6f}};
}

std::vector<Vec> SmoothLoop(const std::vector<Vec>& c, int perSegment) {
  std::vector<Vec> out;
  std::size_t n = c.size();
  // Indices wrap round, so the last point curves back into the first. The start isn't repeated,
  // since Polygon closes the loop itself.
  for (std::size_t i = 0; i < n; ++i)
    for (int k = 0; k < perSegment; ++k)
      out.push_back(CatmullRom(c[(i + n - 1) % n], c[i], c[(i + 1) % n], c[(i + 2) % n],
                               float(k) / float(perSegment)));
  return out;
}

std::vector<Vec> SmoothPath(const std::vector<Vec>& c, int perSegment) {
  std::vector<Vec> out;
  std::size_t n = c.size();
  // An open path has no neighbour beyond its ends, so the end points stand in for them.
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (int k = 0; k < perSegment; ++k)
      out.push_back(CatmullRom(c[i ? i - 1 : 0], c[i], c[i + 1], c[std::min(i + 2, n - 1)],
                               float(k) / float(perSegment)));
  // k / perSegment stays below 1, so the final point has to be added here. Three control points at
  // 10 per segment give 21 points.
  out.push_back(c.back());
  return out;
}

Paint Solid(Color c) {
  return [c](Vec) { return c; };
}

Paint Linear(Vec p0, Color c0, Vec p1, Color c1) {
  Vec axis = p1 - p0;
  // Keeps the division below valid when both ends coincide.
  float len2 = std::max(Dot(axis, axis), 1e-6f);
  return [=](Vec p) { return Mix(c0, c1, Clamp01(Dot(p - p0, axis) / len2)); };
}

Paint Radial(Vec c, float r, Color inner, Color outer) {
  return [=](Vec p) { return Mix(inner, outer, Clamp01(Length(p - c) / r)); };
}

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(std::size_t(w) * std::size_t(h)) {}

void Canvas::SetView(float scale, Vec offset) {
  scale_ = scale;
  offset_ = offset;
}

void Canvas::Fill(const Shape& s, const Paint& paint, float opacity, float blur) {
  // Width of the edge ramp in pixels: a blur of 3 at scale 2 gives 7.
  float ramp = 1 + blur * scale_;
  Box b = s.box;
  for (const Shape& c : clips_) b = Overlap(b, c.box);
  b = Inflate(b, blur);
  // The spare pixel on each side leaves room for the soft edge, and clamping to the canvas keeps
  // the index into px_ valid.
  int x0 = std::max(0, int(std::floor(b.x0 * scale_ + offset_.x)) - 1);
  int y0 = std::max(0, int(std::floor(b.y0 * scale_ + offset_.y)) - 1);
  int x1 = std::min(w_, int(std::ceil(b.x1 * scale_ + offset_.x)) + 1);
  int y1 = std::min(h_, int(std::ceil(b.y1 * scale_ + offset_.y)) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Vec q{(float(x) + 0.5f - offset_.x) / scale_, (float(y) + 0.5f - offset_.y) / scale_};
      // Coverage is 0.5 on the outline and reaches 0 or 1 half a ramp away. With no blur, a centre
      // 0.25 pixels outside gets 0.25.
      float cover = Clamp01(0.5f - s.d(q) * scale_ / ramp);
      for (const Shape& c : clips_) {
        if (cover <= 0) break;
        // Clips keep a one-pixel edge even when the shape is blurred.
        cover *= Clamp01(0.5f - c.d(q) * scale_);
      }
      if (cover <= 0) continue;
      Color col = paint(q);
      float a = col.a * cover * opacity;
      Color& dst = px_[std::size_t(y) * std::size_t(w_) + std::size_t(x)];
      // Source over: the paint is straight colour, so it is multiplied by a here, while dst is
      // premultiplied already.
      dst.r = col.r * a + dst.r * (1 - a);
      dst.g = col.g * a + dst.g * (1 - a);
      dst.b = col.b * a + dst.b * (1 - a);
      dst.a = a + dst.a * (1 - a);
    }
  }
}

void Canvas::Fill(const Shape& s, Color c, float opacity, float blur) {
  Fill(s, Solid(c), opacity, blur);
}

void Canvas::Outlined(const Shape& s, const Paint& fill, Color line, float w) {
  // The line goes down first and the shape covers its middle, so the visible band lies outside s.
  // A translucent fill lets the line colour show through.
  Fill(Grow(s, w), line);
  Fill(s, fill);
}

void Canvas::Outlined(const Shape& s, Color fill, Color line, float w) {
  Outlined(s, Solid(fill), line, w);
}

void Canvas::Clear(Color c) {
  // Replaces the pixels instead of blending, and ignores clips and view.
  for (Color& p : px_) p = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

void Canvas::Draw(const Canvas& src, int ox, int oy, float opacity) {
  for (int y = 0; y < src.h_; ++y) {
    int ty = y + oy;
    if (ty < 0 || ty >= h_) continue;
    for (int x = 0; x < src.w_; ++x) {
      int tx = x + ox;
      if (tx < 0 || tx >= w_) continue;
      Color s = src.px_[std::size_t(y) * std::size_t(src.w_) + std::size_t(x)];
      Color& d = px_[std::size_t(ty) * std::size_t(w_) + std::size_t(tx)];
      // Source pixels are premultiplied, so opacity scales all four components alike.
      float k = 1 - s.a * opacity;
      d = {s.r * opacity + d.r * k, s.g * opacity + d.g * k, s.b * opacity + d.b * k,
           s.a * opacity + d.a * k};
    }
  }
}

Canvas Canvas::Resized(int w, int h) const {
  // Separable area average: each target pixel takes the source pixels it covers, in part.
  auto resample = [](const std::vector<Color>& in, int inLen, int outLen, int lines, bool alongX,
                     int inW) {
    std::vector<Color> out(std::size_t(outLen) * std::size_t(lines));
    float step = float(inLen) / float(outLen);
    for (int line = 0; line < lines; ++line) {
      for (int o = 0; o < outLen; ++o) {
        float s0 = float(o) * step, s1 = s0 + step;
        Color acc;
        float wsum = 0;
        for (int i = int(s0); i < int(std::ceil(s1)) && i < inLen; ++i) {
          // The weight is the overlap of source pixel i with s0..s1. Going from 3 pixels to 2,
          // step is 1.5, so the first target takes all of pixel 0 and half of pixel 1.
          float wgt = std::min(s1, float(i + 1)) - std::max(s0, float(i));
          if (wgt <= 0) continue;
          const Color& c = alongX ? in[std::size_t(line) * std::size_t(inW) + std::size_t(i)]
                                  : in[std::size_t(i) * std::size_t(inW) + std::size_t(line)];
          acc = {acc.r + c.r * wgt, acc.g + c.g * wgt, acc.b + c.b * wgt, acc.a + c.a * wgt};
          wsum += wgt;
        }
        // Dividing by the summed weight keeps brightness level, also where rounding cuts the last
        // span short.
        if (wsum > 0) acc = {acc.r / wsum, acc.g / wsum, acc.b / wsum, acc.a / wsum};
        std::size_t idx = alongX ? std::size_t(line) * std::size_t(outLen) + std::size_t(o)
                                 : std::size_t(o) * std::size_t(lines) + std::size_t(line);
        out[idx] = acc;
      }
    }
    return out;
  };
  // Rows are resized first, then columns of that result, whose rows are w long. Averaging
  // premultiplied values stops transparent pixels from tinting the edges.
  std::vector<Color> wide = resample(px_, w_, w, h_, true, w_);
  Canvas result(w, h);
  result.px_ = resample(wide, h_, h, w, false, w);
  return result;
}

Color Canvas::At(int x, int y) const {
  Color c = px_[std::size_t(y) * std::size_t(w_) + std::size_t(x)];
  // Avoids dividing by zero alpha. x and y must lie on the canvas.
  if (c.a <= 0) return {};
  return {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
}

std::vector<std::uint8_t> Canvas::Rgba8() const {
  std::vector<std::uint8_t> out(px_.size() * 4);
  auto q = [](float v) { return std::uint8_t(std::lround(Clamp01(v) * 255.0f)); };
  for (std::size_t i = 0; i < px_.size(); ++i) {
    Color c = px_[i];
    // Alpha this low would round to 0 in eight bits anyway.
    if (c.a < 1.0f / 512) continue;  // fully transparent stays 0,0,0,0 and packs well
    out[i * 4 + 0] = q(c.r / c.a);
    out[i * 4 + 1] = q(c.g / c.a);
    out[i * 4 + 2] = q(c.b / c.a);
    out[i * 4 + 3] = q(c.a);
  }
  return out;
}

bool Canvas::WritePng(const std::string& path) const {
  std::vector<std::uint8_t> rgba = Rgba8();
  return stbi_write_png(path.c_str(), w_, h_, 4, rgba.data(), w_ * 4) != 0;
}

}  // namespace assetgen
