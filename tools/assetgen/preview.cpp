// preview.cpp: contact sheets that show every portrait and sample crowds at game size.
#include <cstdio>

#include "tools/assetgen/cast.h"
#include "tools/assetgen/rng.h"
#include "tools/assetgen/sprites.h"

namespace assetgen {
namespace {

Canvas Render(const Look& look) {
  Canvas c(kPortraitW, kPortraitH);
  DrawPortrait(c, look);
  return c;
}

void Save(const Canvas& c, const std::string& path) {
  if (!c.WritePng(path)) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
}

}  // namespace

void WritePreviews(const std::string& dir) {
  const auto& cast = Cast();
  // Every portrait at half size: one row of (crowd, a, b) triples, four applicants a row.
  const int cw = kPortraitW / 2, ch = kPortraitH / 2, perRow = 4;
  int rows = int(cast.size() + perRow - 1) / perRow;
  Canvas sheet(perRow * (3 * cw + 16), rows * (ch + 8));
  sheet.Clear(Rgb(0x8c8c96));
  for (std::size_t i = 0; i < cast.size(); ++i) {
    const Applicant& app = cast[i];
    int x = int(i % perRow) * (3 * cw + 16), y = int(i / perRow) * (ch + 8);
    Detail ds[] = {Detail::None, app.a.detail, app.b.detail};
    for (int k = 0; k < 3; ++k)
      sheet.Draw(Render(app.LookOf(ds[k])).Resized(cw, ch), x + k * cw, y + 4);
  }
  Save(sheet, dir + "/portraits_sheet.png");

  // Crowds of 36 at the smallest cell size the game uses, odd one placed at random:
  // one file per applicant, variant a on the left and b on the right.
  Rng rng(7);
  const int sw = 73, sh = 117;
  for (const Applicant& app : cast) {
    Canvas crowd(2 * (6 * sw + 12), 6 * sh + 12);
    crowd.Clear(Rgb(0x5d6b8a));
    Canvas base = Render(app.base).Resized(sw, sh);
    for (int side = 0; side < 2; ++side) {
      Canvas special = Render(app.LookOf(side ? app.b.detail : app.a.detail)).Resized(sw, sh);
      int pick = rng.Below(36);
      for (int k = 0; k < 36; ++k)
        crowd.Draw(k == pick ? special : base, side * (6 * sw + 12) + 6 + (k % 6) * sw,
                   6 + (k / 6) * sh);
    }
    Save(crowd, dir + "/crowd_" + app.key + ".png");
  }
}

}  // namespace assetgen
