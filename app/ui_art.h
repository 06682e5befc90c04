// ui_art.h: the game's interface shapes, drawn once at run time (rounded panels, pills,
// circles, stars, the warning glow, gradients) and cached by shape.
#pragma once

#include "engine/image.h"
#include "engine/math.h"

namespace app::art {

// White shapes, tinted by the Image colour. Rounded rectangles are nine-sliced.
engine::Sprite RoundedRect(int radius);
engine::Sprite RoundedOutline(int radius, int thickness);
// Soft shadow under a rounded panel (nine-sliced, black, blurred edge of `blur` pixels).
engine::Sprite Shadow(int radius, int blur);
engine::Sprite Circle(int diameter);
engine::Sprite Star(int size);
// Screen frame that glows inwards from the edges; `depth` pixels deep (nine-sliced).
engine::Sprite EdgeGlow(int depth);
// Vertical gradient from `top` to `bottom` (colours baked in; draw with a white tint).
engine::Sprite Gradient(engine::Color top, engine::Color bottom);
// A pill whose exact size is given, for bars that are filled from one end.
engine::Sprite Pill(int width, int height);
// The timer's clock face (white ring with two hands).
engine::Sprite Clock(int size);

}  // namespace app::art
