// render.h: the frame as a flat list of draw commands, built by the engine, drawn by a backend.
#pragma once

#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/math.h"

namespace engine {

// Screen-space rectangle in pixels, origin at the top-left, y down.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

enum class FillMethod { None, Horizontal, Vertical };

// One draw command: a sprite, a text or a filled rectangle.
struct DrawCmd {
  enum class Kind { Sprite, Text, Rect } kind = Kind::Rect;
  PixelRect dst;
  Color color;        // multiplies the sprite / is the text's base colour / fills the rect
  bool clip = false;  // restrict drawing to clipRect
  PixelRect clipRect;
  // Sprite
  Sprite sprite;  // empty: draw a plain rectangle of `color` (as an image without sprite)
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;  // 0..1; Horizontal fills from the left, Vertical from the bottom
  bool preserveAspect = false;
  float borderScale = 1;  // nine-slice borders drawn at border × borderScale pixels (canvas scale)
  // Text: UTF-8 with <color=name|#rrggbb[aa]>…</color>, <b>…</b> markup when richText
  std::string text;
  float fontSize = 24;  // pixels
  TextAnchor align = TextAnchor::UpperLeft;
  bool richText = true;
  float lineSpacing = 1;
  bool bold = false;
  friend bool operator==(const DrawCmd&, const DrawCmd&) = default;
};

// One frame's draw commands in order, with the screen's size and clear colour.
struct DrawList {
  int width = 0, height = 0;     // screen size in pixels
  Color clear = Color::Black();  // the whole screen (bars around a camera viewport)
  PixelRect viewport;            // camera viewport in pixels
  Color background;              // camera background, filled over the viewport
  std::vector<DrawCmd> cmds;     // back to front
  // Sprites compare by identity: their pixels never change after decoding.
  friend bool operator==(const DrawList&, const DrawList&) = default;
};

// Text language decides the CJK face (simplified / traditional Chinese, Japanese).
enum class FontFace { SimplifiedChinese, TraditionalChinese, Japanese, Korean };

}  // namespace engine
