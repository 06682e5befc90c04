// main.cpp: deskpick_assetgen OUT_DIR [--preview DIR]: writes sprites, sounds and tables.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/assetgen/audio.h"
#include "tools/assetgen/cast.h"
#include "tools/assetgen/sprites.h"
#include "tools/assetgen/tables.h"

// Parses one output directory and an optional preview directory, in either order, then runs the
// writers in turn. Previews come first and may be the only job. Otherwise the three subfolders are
// made before the asset writers run, because those are handed plain paths inside them. Bad
// arguments return 2.
int main(int argc, char** argv) {
  std::string out, preview;
  for (int i = 1; i < argc; ++i) {
    // A trailing "--preview" with no directory fails this test, starts with a dash, and so lands
    // in the usage branch, as does a second output directory.
    if (!std::strcmp(argv[i], "--preview") && i + 1 < argc) {
      preview = argv[++i];
    } else if (argv[i][0] != '-' && out.empty()) {
      out = argv[i];
    } else {
      std::fprintf(stderr, "usage: deskpick_assetgen OUT_DIR [--preview DIR]\n");
      return 2;
    }
  }
  if (out.empty() && preview.empty()) {
    std::fprintf(stderr, "usage: deskpick_assetgen OUT_DIR [--preview DIR]\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!preview.empty()) {
    fs::create_directories(preview, ec);
    assetgen::WritePreviews(preview);
  }
  if (out.empty()) return 0;
  for (const char* sub : {"sprites", "sounds", "text"}) {
    // A folder that already exists is no error, so the tool can run again over earlier output.
    fs::create_directories(fs::path(out) / sub, ec);
    if (ec) {
      std::fprintf(stderr, "assetgen: cannot create %s/%s: %s\n", out.c_str(), sub,
                   ec.message().c_str());
      return 1;
    }
  }
  int sprites = assetgen::WritePortraits(out + "/sprites");
  int ui = assetgen::WriteUiArt(out + "/sprites", out + "/icon.png");
  int sounds = assetgen::WriteSounds(out + "/sounds");
  std::printf("assetgen: %d portraits, %d interface images, %d sounds\n", sprites, ui, sounds);
  bool tables = assetgen::WriteTables(out + "/text");
  // Every writer reports its own failures; the exit status sums them up.
  bool all = sprites == int(assetgen::Cast().size()) * 3 && ui == 32 && sounds == 10;
  return tables && all ? 0 : 1;
}
