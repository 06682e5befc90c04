// art.h: reflex's pictures, drawn in code at start-up: white shapes the scenes tint.
#pragma once

#include "engine/image.h"

namespace reflex {

// A soft-edged disc with a highlight (the lamp), 256 px square.
engine::Sprite Disc();
// A rounded rectangle, nine-sliced, for buttons and cards.
engine::Sprite RoundedRect();
// A vertical two-colour wash for the background.
engine::Sprite Backdrop();

}  // namespace reflex
