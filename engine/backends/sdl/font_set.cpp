// font_set.cpp: fontconfig lookup with Debian fallbacks, and one open face per font file.
#include "engine/backends/sdl/font_set.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "engine/application.h"
#include "engine/log.h"

namespace engine::sdl {

namespace {

constexpr const char* kNotoDebian = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kWqyDebian = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool IsFile(const std::string& p) {
  std::error_code ec;
  return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// The file fontconfig picks for a pattern; "" when fc-match is missing. The command line is
// fixed text, nothing from outside reaches the shell.
std::string FcMatch(const char* pattern) {
  std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

FontFiles Locate() {
  FontFiles f;
  // Fonts shipped with the assets (the web build's subsets) come before the system's.
  const std::string shipped = Application::assetsPath() + "/fonts/";
  if (!Application::assetsPath().empty() && IsFile(shipped + "regular.otf")) {
    f.regular = shipped + "regular.otf";
    if (IsFile(shipped + "bold.otf")) f.bold = shipped + "bold.otf";
    return f;
  }
  // fontconfig answers with its best substitute when the family is missing: accept only the
  // CJK collections themselves.
  // Debian's own path first: asking fontconfig costs a process at every start.
  std::string noto = IsFile(kNotoDebian) ? kNotoDebian : FcMatch("Noto Sans CJK SC:style=Regular");
  if (noto.find("NotoSansCJK") == std::string::npos || !IsFile(noto)) noto.clear();
  if (!noto.empty()) {
    f.regular = noto;
    f.notoCjk = true;
    std::string bold = noto;
    if (const auto pos = bold.rfind("Regular"); pos != std::string::npos) {
      bold.replace(pos, 7, "Bold");
      if (IsFile(bold)) f.bold = bold;
    }
    return f;
  }
  if (IsFile(kWqyDebian)) {
    f.regular = kWqyDebian;
    return f;
  }
  std::string wqy = FcMatch("WenQuanYi Micro Hei");
  if (wqy.find("wqy") != std::string::npos && IsFile(wqy)) f.regular = wqy;
  return f;
}

}  // namespace

const FontFiles& SystemFonts() {
  static std::once_flag once;
  static FontFiles files;
  std::call_once(once, [] { files = Locate(); });
  return files;
}

int NotoFaceIndex(FontFace face) {
  switch (face) {
    case FontFace::Japanese:
      return 0;
    case FontFace::Korean:
      return 1;
    case FontFace::SimplifiedChinese:
      return 2;
    case FontFace::TraditionalChinese:
      return 3;
  }
  return 2;
}

FontSet::FontSet(FontFiles files, FontFace face) : files_(std::move(files)), face_(face) {}

FontSet::~FontSet() {
  CloseAll();
}

void FontSet::CloseAll() {
  for (Open& o : open_) {
    if (o.font) TTF_CloseFont(o.font);
    o = Open{};
  }
}

void FontSet::SetFace(FontFace face) {
  if (face == face_) return;
  face_ = face;
  CloseAll();
}

TTF_Font* FontSet::Get(int px, bool bold) {
  if (!available() || px <= 0) return nullptr;
  const bool realBold = bold && !files_.bold.empty();
  // One face per file, its size set as asked: a face per size would hold a copy of the
  // font's tables for each.
  Open& o = open_[realBold ? 1 : 0];
  if (!o.font) {
    const std::string& path = realBold ? files_.bold : files_.regular;
    const long index = files_.notoCjk ? NotoFaceIndex(face_) : 0;
    o.font = TTF_OpenFontIndex(path.c_str(), px, index);
    if (!o.font) {
      Debug::LogError("[Render] cannot open font " + path + ": " + TTF_GetError() +
                      "; text is not drawn");
      failed_ = true;
      return nullptr;
    }
    TTF_SetFontHinting(o.font, TTF_HINTING_LIGHT);
    o.px = px;
    ++opens_;
  } else if (o.px != px) {
    if (TTF_SetFontSize(o.font, px) != 0) return nullptr;
    o.px = px;
  }
  const int style = bold && !realBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
  if (TTF_GetFontStyle(o.font) != style) TTF_SetFontStyle(o.font, style);
  return o.font;
}

FontFiles StartFonts(bool* ttfStarted) {
  *ttfStarted = false;
  if (TTF_Init() != 0) {
    Debug::LogError(std::string("[Render] SDL_ttf failed: ") + TTF_GetError() +
                    "; text is not drawn");
    return {};
  }
  *ttfStarted = true;
  FontFiles fonts = SystemFonts();
  if (fonts.regular.empty())
    Debug::LogError(
        "[Render] no CJK font found (install fonts-noto-cjk or fonts-wqy-microhei); text is not "
        "drawn");
  return fonts;
}

}  // namespace engine::sdl
