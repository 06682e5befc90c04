// screen_shapes.cpp: at every phone shape, every button and text of a screen stays clear of the
// bottom banner (it takes the letterbox bar where the bar holds it, else the screen makes room),
// and the letterbox bars show the screen's own backdrop colours, not black.
#include <algorithm>
#include <filesystem>

#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

namespace {

struct Shape {
  std::string name;
  int w, h;
  double sx, sy, sw, sh;  // --safe-area, origin bottom-left
  bool barsAbove;         // the picture is letterboxed at the top and bottom
  bool barsBeside;        // at the left and right
};

const char* const kScreens[] = {"title.json", "list.json", "detail.json", "pause.json",
                                "result.json"};

// The part of an object that shows: a scrolling view cuts what lies outside it.
e2e::PixelBox Visible(const e2e::Dump& d, const std::string& path) {
  e2e::PixelBox r = d.Rect(path);
  for (auto cut = path.rfind('/'); cut != std::string::npos; cut = path.rfind('/', cut - 1)) {
    const std::string up = path.substr(0, cut);
    if (!d.HasComponent(up, "ScrollRect")) {
      if (cut == 0) break;
      continue;
    }
    const e2e::PixelBox v = d.Rect(up);
    const double x0 = std::max(r.x, v.x), y0 = std::max(r.y, v.y);
    const double x1 = std::min(r.right(), v.right()), y1 = std::min(r.bottom(), v.bottom());
    r = {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
    break;
  }
  return r;
}

void CheckBanner(const e2e::CaseRun& run, const Shape& s) {
  for (const char* file : kScreens) {
    const e2e::Dump d = run.Load(file);
    const std::string at = s.name + " " + d.name() + ": ";
    const auto banner = e2e::BottomBanner(d);
    // Every screen but the game screen asks for a banner on android, none in the editor.
    const bool wants = run.android() && d.scene() != "Main";
    e2e::Expect(banner.has_value() == wants, at + (wants ? "no banner" : "a banner"));
    if (!banner) continue;
    int checked = 0;
    for (const std::string& path : d.ActiveMatching("Canvas/.*")) {
      if (!d.HasComponent(path, "Button") && !d.HasComponent(path, "Text")) continue;
      if (d.HasComponent(path, "Text") && d.Text(path).empty()) continue;
      // A backdrop that closes its dialog when tapped covers everything, banner included.
      const e2e::PixelBox r = d.Rect(path), picture = d.Rect("Canvas");
      if (r.w >= picture.w * 0.95 && r.h >= picture.h * 0.95) continue;
      const e2e::PixelBox shown = Visible(d, path);
      if (shown.w <= 0 || shown.h <= 0) continue;  // scrolled out of view
      ++checked;
      e2e::Expect(!shown.Overlaps(*banner), at + path + " lies under the banner");
    }
    e2e::Expect(checked > 5, at + "too few buttons and texts to judge");
  }
}

void CheckBars(const e2e::CaseRun& run, const Shape& s) {
  const std::pair<const char*, const char*> backdrops[] = {
      {"title.json", "Canvas/Background"},
      {"list.json", "Canvas/Background"},
      {"pause.json", "Canvas/GamePanel/Background"}};
  for (const auto& [file, bg] : backdrops) {
    const e2e::Dump d = run.Load(file);
    const std::string at = s.name + " " + d.name() + ": ";
    const e2e::PixelBox picture = d.Rect("Canvas");
    const std::pair<const char*, bool> bars[] = {{"/BarTop", s.barsAbove},
                                                 {"/BarBottom", s.barsAbove},
                                                 {"/BarLeft", s.barsBeside},
                                                 {"/BarRight", s.barsBeside}};
    for (const auto& [name, want] : bars) {
      const std::string path = std::string(bg) + name;
      e2e::Expect(d.Has(path) && d.Active(path) == want,
                  at + path + (want ? " is not shown" : " is shown without a bar"));
      if (!want) continue;
      const e2e::PixelBox r = d.Rect(path);
      // Outside the picture, reaching the screen's edge.
      e2e::Expect(!r.Overlaps(picture), at + path + " covers the picture");
      const bool reaches = name == std::string("/BarTop")      ? r.y <= 0.5
                           : name == std::string("/BarBottom") ? r.bottom() >= s.h - 0.5
                           : name == std::string("/BarLeft")   ? r.x <= 0.5
                                                               : r.right() >= s.w - 0.5;
      e2e::Expect(reaches, at + path + " stops short of the screen's edge");
      const auto c = d.Component(path, "Image").at("color");
      const double light = c[0].get<double>() + c[1].get<double>() + c[2].get<double>();
      // The backdrops are light pastels: a bar in their colours is nowhere near black.
      e2e::Expect(light > 1.5, at + path + " is dark: " + c.dump());
    }
  }
}

}  // namespace

E2E_CASE(screen_shapes) {
  const Shape shapes[] = {
      {"640x1136", 640, 1136, 0, 0, 640, 1136, false, false},
      {"750x1334", 750, 1334, 0, 0, 750, 1334, false, false},
      {"1080x2340 notch", 1080, 2340, 0, 0, 1080, 2250, true, false},
      {"1170x2532 notch", 1170, 2532, 0, 102, 1170, 2289, true, false},
      {"1536x2048", 1536, 2048, 0, 40, 1536, 1968, false, true},
  };
  for (const Shape& s : shapes) {
    if (s.name != "640x1136") {
      // Each shape a first launch again, so no rating prompt comes over it.
      std::filesystem::remove_all(run.data);
      std::filesystem::create_directories(run.data);
      std::filesystem::copy_file(run.opts.script.parent_path() / "screen_shapes.prefs.json",
                                 run.data / "prefs.json");
      char area[96];
      std::snprintf(area, sizeof area, "%g,%g,%g,%g", s.sx, s.sy, s.sw, s.sh);
      run.Launch(
          "log_" + std::to_string(&s - shapes) + ".txt",
          {"--screen", std::to_string(s.w) + "x" + std::to_string(s.h), "--safe-area", area});
    }
    CheckBanner(run, s);
    CheckBars(run, s);
  }
}
