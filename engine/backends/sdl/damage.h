// damage.h: where one frame's draw list differs from the last one's, as disjoint boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/backends/sdl/compositor.h"
#include "engine/render.h"

namespace engine::sdl {

// Appends the boxes a command can put pixels in (none when it draws nothing).
using CommandBounds = std::function<void(const DrawCmd&, std::vector<comp::Box>&)>;

// The union of what changed between `before` (the frame on screen) and `now`: both places of a
// command that changed, the commands that came or went, and those marked `unsettled` in
// `before` (drawn by a path that changes on its own: a size still animating, a tint not baked
// yet). Disjoint boxes in `out`; false when the whole screen is to be drawn (the frame's shape,
// clear or background changed, or the damage covers most of the screen).
bool FindDamage(const DrawList& now, const DrawList& before,
                const std::vector<std::uint8_t>& unsettled, int width, int height,
                const CommandBounds& bounds, std::vector<comp::Box>& out);

}  // namespace engine::sdl
