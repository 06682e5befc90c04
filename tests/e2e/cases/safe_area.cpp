// safe_area.cpp: each screen's safe-area panel covers the drawn picture less only the part of
// the unsafe border that overlaps it (a notch in the letterbox bar moves nothing) and less the
// part a bottom banner (android) takes of it.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

namespace {

struct Shape {
  std::string name;
  int w, h;
  double sx, sy, sw, sh;  // --safe-area, origin bottom-left
};

e2e::PixelBox Intersect(const e2e::PixelBox& a, const e2e::PixelBox& b) {
  const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const double x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
  return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

void CheckShape(const e2e::CaseRun& run, const Shape& s) {
  const e2e::PixelBox safe{s.sx, s.h - s.sy - s.sh, s.sw, s.sh};  // to top-left origin
  const std::pair<const char*, const char*> screens[] = {
      {"title.json", "Canvas/AnimationPanel/SafeArea"},
      {"game.json", "Canvas/GamePanel/SafeArea"},
      {"list.json", "Canvas/SafeArea"},
      {"detail.json", "Canvas/SafeArea"}};
  for (const auto& [file, panel] : screens) {
    const e2e::Dump d = run.Load(file);
    const std::string at = s.name + " " + d.name() + ": ";
    const e2e::PixelBox picture = d.Rect("Canvas"), got = d.Rect(panel);
    e2e::PixelBox want = Intersect(picture, safe);
    if (auto banner = e2e::BottomBanner(d); banner && banner->y < want.bottom())
      want.h = banner->y - want.y;
    const bool same = std::abs(got.x - want.x) < 1 && std::abs(got.y - want.y) < 1 &&
                      std::abs(got.w - want.w) < 1 && std::abs(got.h - want.h) < 1;
    e2e::Expect(same, at + panel + " at " + nlohmann::json{got.x, got.y, got.w, got.h}.dump() +
                          ", want " + nlohmann::json{want.x, want.y, want.w, want.h}.dump());
  }
  const e2e::Dump detail = run.Load("detail.json");
  e2e::Expect(detail.Rect(e2e::kDetailCard).Inside(Intersect(detail.Rect("Canvas"), safe)),
              s.name + ": the detail card leaves the safe part of the picture");
}

}  // namespace

E2E_CASE(safe_area) {
  const Shape shapes[] = {
      {"640x1136", 640, 1136, 0, 0, 640, 1136},
      // the notch (90 px) lies in the letterbox bar (210 px): nothing moves
      {"1080x2340 notch", 1080, 2340, 0, 0, 1080, 2250},
      {"1170x2532 notch", 1170, 2532, 0, 102, 1170, 2289},
      {"1536x2048", 1536, 2048, 0, 40, 1536, 1968},
      // no bars: the notch overlaps the picture and the panel starts below it
      {"640x1136 notch", 640, 1136, 0, 0, 640, 1096},
  };
  for (const Shape& s : shapes) {
    if (s.name != "640x1136") {
      // Each shape is a first launch again: a fourth would bring the rating prompt over it.
      std::filesystem::remove_all(run.data);
      std::filesystem::create_directories(run.data);
      std::filesystem::copy_file(run.opts.script.parent_path() / "safe_area.prefs.json",
                                 run.data / "prefs.json");
      char area[96];
      std::snprintf(area, sizeof area, "%g,%g,%g,%g", s.sx, s.sy, s.sw, s.sh);
      run.Launch(
          "log_" + std::to_string(&s - shapes) + ".txt",
          {"--screen", std::to_string(s.w) + "x" + std::to_string(s.h), "--safe-area", area});
    }
    CheckShape(run, s);
  }
}
