// portraits_out.cpp: renders every applicant's crowd look and its two variants to PNG.
#include <cstdio>

#include "tools/assetgen/cast.h"
#include "tools/assetgen/sprites.h"

namespace assetgen {

// For each applicant in the cast, draws three portraits, each on a fresh canvas: one with
// Detail::None and one for each variant's detail. Each is written under dir as a PNG. A failed
// write is reported and skipped, so the returned count can fall below three per applicant.
int WritePortraits(const std::string& dir) {
  int written = 0;
  for (const Applicant& app : Cast()) {
    const std::pair<std::string, Detail> files[] = {{app.crowdSprite(), Detail::None},
                                                    {app.spriteA(), app.a.detail},
                                                    {app.spriteB(), app.b.detail}};
    for (const auto& [name, detail] : files) {
      Canvas c(kPortraitW, kPortraitH);
      DrawPortrait(c, app.LookOf(detail));
      std::string path = dir + "/" + name + ".png";
      if (c.WritePng(path)) {
        ++written;
      } else {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
      }
    }
  }
  return written;
}

}  // namespace assetgen
