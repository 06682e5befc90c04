// raster.h: a small anti-aliased rasteriser built on signed distance fields.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

struct Vec {
  float x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y};
}
inline Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y};
}
inline Vec operator*(Vec a, float s) {
  return {a.x * s, a.y * s};
}
inline float Dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y;
}
float Length(Vec v);
Vec Lerp(Vec a, Vec b, float t);
Vec Polar(Vec c, float r, float deg);  // y grows downwards, angles turn clockwise

// Straight (not premultiplied) colour, components 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};
Color Rgb(std::uint32_t hex, float alpha = 1);
Color Mix(Color a, Color b, float t);
Color Shade(Color c, float amount);  // < 0 towards black, > 0 towards white
Color WithAlpha(Color c, float alpha);

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Signed distance in design units, negative inside, with a box that holds the inside.
struct Shape {
  std::function<float(Vec)> d;
  Box box;
};

Shape Circle(Vec c, float r);
Shape Ellipse(Vec c, float rx, float ry);
Shape RoundRect(float x0, float y0, float x1, float y1, float r);
Shape Polygon(std::vector<Vec> pts);
Shape Capsule(Vec a, Vec b, float r);
Shape Polyline(const std::vector<Vec>& pts, float r);  // a thick open line with round ends
Shape Arc(Vec c, float r, float fromDeg, float toDeg, float halfWidth);
Shape Star(Vec c, float outer, float inner, int points, float rotDeg = -90);
Shape Heart(Vec c, float size);
Shape Drop(Vec c, float r);  // teardrop with its tip upwards, round part centred on c
Shape Union(const Shape& a, const Shape& b);
Shape Union(const std::vector<Shape>& parts);
Shape SmoothUnion(const Shape& a, const Shape& b, float k);
Shape Intersect(const Shape& a, const Shape& b);
Shape Subtract(const Shape& a, const Shape& b);
Shape Grow(const Shape& a, float by);
Shape Ring(const Shape& a, float halfWidth);  // the band along a shape's outline
Shape Translate(const Shape& a, Vec by);
Shape Rotate(const Shape& a, Vec pivot, float deg);
Shape Scale(const Shape& a, Vec pivot, float s);
Shape Everywhere();

// Catmull-Rom curves through control points, flattened to polylines.
std::vector<Vec> SmoothLoop(const std::vector<Vec>& ctrl, int perSegment = 10);
std::vector<Vec> SmoothPath(const std::vector<Vec>& ctrl, int perSegment = 10);
inline Shape Blob(const std::vector<Vec>& ctrl) {
  return Polygon(SmoothLoop(ctrl));
}

using Paint = std::function<Color(Vec)>;
Paint Solid(Color c);
Paint Linear(Vec p0, Color c0, Vec p1, Color c1);
Paint Radial(Vec c, float r, Color inner, Color outer);

class Canvas {
 public:
  Canvas(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }

  // Design units map to pixels as pixel = design * scale + offset.
  void SetView(float scale, Vec offset);
  float scale() const { return scale_; }
  void PushClip(const Shape& s) { clips_.push_back(s); }
  void PopClip() { clips_.pop_back(); }

  // blur widens the edge ramp, in design units; 0 is a one-pixel anti-aliased edge.
  void Fill(const Shape& s, const Paint& p, float opacity = 1, float blur = 0);
  void Fill(const Shape& s, Color c, float opacity = 1, float blur = 0);
  // The shape over an outline band of width w (design units) in colour line.
  void Outlined(const Shape& s, const Paint& fill, Color line, float w);
  void Outlined(const Shape& s, Color fill, Color line, float w);
  void Clear(Color c);

  void Draw(const Canvas& src, int x, int y, float opacity = 1);  // src over this
  Canvas Resized(int w, int h) const;                             // area-averaged
  Color At(int x, int y) const;                                   // straight colour
  std::vector<std::uint8_t> Rgba8() const;
  bool WritePng(const std::string& path) const;

 private:
  int w_, h_;
  std::vector<Color> px_;  // premultiplied
  float scale_ = 1;
  Vec offset_;
  std::vector<Shape> clips_;
};

}  // namespace assetgen
