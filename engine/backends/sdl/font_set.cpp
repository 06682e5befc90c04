// font_set.cpp: fontconfig lookup with Debian fallbacks, and a small cache of open fonts.
#include "engine/backends/sdl/font_set.h"

#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "engine/log.h"

namespace engine::sdl {

namespace {

constexpr const char* kNotoDebian = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kWqyDebian = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr std::size_t kMaxOpenFonts = 12;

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
  // fontconfig answers with its best substitute when the family is missing: accept only the
  // CJK collections themselves.
  std::string noto = FcMatch("Noto Sans CJK SC:style=Regular");
  if (noto.find("NotoSansCJK") == std::string::npos || !IsFile(noto)) noto.clear();
  if (noto.empty() && IsFile(kNotoDebian)) noto = kNotoDebian;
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
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  lastUse_.clear();
}

void FontSet::SetFace(FontFace face) {
  if (face == face_) return;
  face_ = face;
  CloseAll();
}

TTF_Font* FontSet::Get(int px, bool bold) {
  if (!available() || px <= 0) return nullptr;
  const auto key = std::make_pair(px, bold);
  ++useClock_;
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    lastUse_[key] = useClock_;
    return it->second;
  }
  if (fonts_.size() >= kMaxOpenFonts) {
    auto oldest = lastUse_.begin();
    for (auto it = lastUse_.begin(); it != lastUse_.end(); ++it) {
      if (it->second < oldest->second) oldest = it;
    }
    TTF_CloseFont(fonts_[oldest->first]);
    fonts_.erase(oldest->first);
    lastUse_.erase(oldest);
  }
  const bool realBold = bold && !files_.bold.empty();
  const std::string& path = realBold ? files_.bold : files_.regular;
  const long index = files_.notoCjk ? NotoFaceIndex(face_) : 0;
  TTF_Font* font = TTF_OpenFontIndex(path.c_str(), px, index);
  if (!font) {
    Debug::LogError("[Render] cannot open font " + path + ": " + TTF_GetError() +
                    "; text is not drawn");
    failed_ = true;
    return nullptr;
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  if (bold && !realBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  fonts_[key] = font;
  lastUse_[key] = useClock_;
  return font;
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
