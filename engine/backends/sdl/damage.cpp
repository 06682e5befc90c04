// damage.cpp: damage as a pixman region, so overlapping changes add only the pixels they
// cover (a frame's four edges stay four strips, not their bounding box).
#include "engine/backends/sdl/damage.h"

#include <pixman.h>

#include <algorithm>

namespace engine::sdl {

namespace {

// More boxes than this cost more in clipping than their bounding box costs in pixels.
constexpr int kMaxBoxes = 64;

}  // namespace

bool FindDamage(const DrawList& now, const DrawList& before,
                const std::vector<std::uint8_t>& unsettled, int width, int height,
                const CommandBounds& bounds, std::vector<comp::Box>& out) {
  out.clear();
  if (now.width != before.width || now.height != before.height || now.clear != before.clear ||
      now.viewport != before.viewport || now.background != before.background ||
      unsettled.size() != before.cmds.size())
    return false;
  std::vector<comp::Box> boxes;
  const std::size_t n = now.cmds.size(), m = before.cmds.size();
  if (n == m) {  // compared pair by pair
    for (std::size_t i = 0; i < n; ++i) {
      if (now.cmds[i] == before.cmds[i]) {
        if (unsettled[i]) bounds(now.cmds[i], boxes);
      } else {
        bounds(before.cmds[i], boxes);
        bounds(now.cmds[i], boxes);
      }
    }
  } else {  // what lies between the common head and tail
    std::size_t head = 0, tail = 0;
    while (head < std::min(n, m) && now.cmds[head] == before.cmds[head]) ++head;
    while (tail < std::min(n, m) - head && now.cmds[n - 1 - tail] == before.cmds[m - 1 - tail])
      ++tail;
    for (std::size_t i = 0; i < head; ++i)
      if (unsettled[i]) bounds(now.cmds[i], boxes);
    for (std::size_t i = head; i < m - tail; ++i) bounds(before.cmds[i], boxes);
    for (std::size_t i = head; i < n - tail; ++i) bounds(now.cmds[i], boxes);
    for (std::size_t k = 0; k < tail; ++k)
      if (unsettled[m - tail + k]) bounds(now.cmds[n - tail + k], boxes);
  }
  pixman_region32_t region;
  pixman_region32_init(&region);
  for (const comp::Box& b : boxes) {
    if (b.w > 0 && b.h > 0)
      pixman_region32_union_rect(&region, &region, b.x, b.y, unsigned(b.w), unsigned(b.h));
  }
  pixman_region32_intersect_rect(&region, &region, 0, 0, unsigned(std::max(0, width)),
                                 unsigned(std::max(0, height)));
  int count = 0;
  const pixman_box32_t* r = pixman_region32_rectangles(&region, &count);
  long long area = 0;
  for (int i = 0; i < count; ++i) area += 1LL * (r[i].x2 - r[i].x1) * (r[i].y2 - r[i].y1);
  if (count > kMaxBoxes) {
    const pixman_box32_t* e = pixman_region32_extents(&region);
    out.push_back({e->x1, e->y1, e->x2 - e->x1, e->y2 - e->y1});
    area = 1LL * out[0].w * out[0].h;
  } else {
    for (int i = 0; i < count; ++i)
      out.push_back({r[i].x1, r[i].y1, r[i].x2 - r[i].x1, r[i].y2 - r[i].y1});
  }
  pixman_region32_fini(&region);
  return 2 * area < 1LL * width * height;
}

}  // namespace engine::sdl
