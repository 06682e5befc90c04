// compositor_none.cpp: a browser draws through WebGL only, so its build has no pixman and no
// compositor; the drawer never takes that route there, and these stand-ins are never reached.
#include "engine/backends/sdl/compositor.h"
#include "engine/backends/sdl/damage.h"

namespace engine::sdl {
namespace comp {

Picture Picture::FromArgb(const std::uint32_t*, int, int, int) {
  return {};
}
Picture Picture::FromRgba(const std::uint8_t*, int, int) {
  return {};
}
Picture Picture::FromPremultiplied(std::vector<std::uint32_t>, int, int, bool) {
  return {};
}
Picture Picture::Screen(std::uint32_t*, int, int, int) {
  return {};
}
Picture::Picture(Picture&&) noexcept {}
Picture& Picture::operator=(Picture&&) noexcept {
  return *this;
}
Picture::~Picture() = default;
void Canvas::SetRegion(const Box*, int) {}
void Canvas::Copy(const Picture&, Box, Box, int, int, Mod, bool) {}
void Canvas::CopyScaled(const Picture&, Box, Box, float, float, float, float, Mod) {}
void Canvas::FillRows(const Picture&, Box, Box, int, Mod) {}
void Canvas::Fill(Box, Box, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, bool) {}
void ScaleScreen(const Picture&, Picture&, Box, Box) {}

}  // namespace comp

bool FindDamage(const DrawList&, const DrawList&, const std::vector<std::uint8_t>&, int, int,
                const CommandBounds&, std::vector<comp::Box>& out) {
  out.clear();
  return false;
}

}  // namespace engine::sdl
