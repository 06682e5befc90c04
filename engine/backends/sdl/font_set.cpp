// font_set.cpp: the CJK font at Debian's paths or through fontconfig, and one open face per
// font file.
#include "engine/backends/sdl/font_set.h"

#include <SDL_ttf.h>
#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <type_traits>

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

#if defined(__EMSCRIPTEN__)
// The page ships its fonts with the assets.
struct Fontconfig {
  std::string Match(const char*) const { return {}; }
};
#else
// fontconfig's library, opened only when the Debian paths are missing: a normal start maps
// nothing more, and no process is spawned either way.
class Fontconfig {
 public:
  Fontconfig() {
    lib_ = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib_) return;
    bool ok = true;
    auto bind = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)> >(dlsym(lib_, name));
      ok = ok && fn;
    };
    bind(initLoadConfigAndFonts_, "FcInitLoadConfigAndFonts");
    bind(nameParse_, "FcNameParse");
    bind(configSubstitute_, "FcConfigSubstitute");
    bind(defaultSubstitute_, "FcDefaultSubstitute");
    bind(fontMatch_, "FcFontMatch");
    bind(patternGetString_, "FcPatternGetString");
    bind(patternDestroy_, "FcPatternDestroy");
    bind(configDestroy_, "FcConfigDestroy");
    if (ok) config_ = initLoadConfigAndFonts_();
  }
  ~Fontconfig() {
    if (config_) configDestroy_(config_);
    // The library stays mapped: closing it is not worth the risk of a late caller.
  }
  Fontconfig(const Fontconfig&) = delete;
  Fontconfig& operator=(const Fontconfig&) = delete;

  // The file fontconfig picks for a pattern; "" when fontconfig is missing.
  std::string Match(const char* pattern) const {
    if (!config_) return {};
    FcPattern* pat = nameParse_(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return {};
    std::string file;
    if (configSubstitute_(config_, pat, FcMatchPattern)) {
      defaultSubstitute_(pat);
      FcResult result = FcResultNoMatch;
      if (FcPattern* found = fontMatch_(config_, pat, &result)) {
        FcChar8* path = nullptr;
        if (patternGetString_(found, FC_FILE, 0, &path) == FcResultMatch && path)
          file = reinterpret_cast<const char*>(path);
        patternDestroy_(found);
      }
    }
    patternDestroy_(pat);
    return file;
  }

 private:
  void* lib_ = nullptr;
  FcConfig* config_ = nullptr;
  decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts_ = nullptr;
  decltype(&FcNameParse) nameParse_ = nullptr;
  decltype(&FcConfigSubstitute) configSubstitute_ = nullptr;
  decltype(&FcDefaultSubstitute) defaultSubstitute_ = nullptr;
  decltype(&FcFontMatch) fontMatch_ = nullptr;
  decltype(&FcPatternGetString) patternGetString_ = nullptr;
  decltype(&FcPatternDestroy) patternDestroy_ = nullptr;
  decltype(&FcConfigDestroy) configDestroy_ = nullptr;
};
#endif

// The cut-down faces in one folder: simplified Chinese at its top, zh-Hant/ and ja/ beside.
bool ReadSubsets(const std::filesystem::path& dir, FontFiles& f) {
  if (!IsFile((dir / "regular.otf").string())) return false;
  auto take = [](const std::filesystem::path& d, std::string& regular, std::string& bold) {
    if (!IsFile((d / "regular.otf").string())) return;
    regular = (d / "regular.otf").string();
    if (IsFile((d / "bold.otf").string())) bold = (d / "bold.otf").string();
  };
  take(dir, f.subsetRegular, f.subsetBold);
  take(dir / "zh-Hant", f.subsetRegularTc, f.subsetBoldTc);
  take(dir / "ja", f.subsetRegularJa, f.subsetBoldJa);
  return true;
}

// The cut-down faces built with the app: beside the binary in a build tree, under
// share/<app> once installed.
void FindSubset(FontFiles& f) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  for (const auto& dir :
       {exe.parent_path() / "fonts",
        exe.parent_path().parent_path() / "share" / engine::Application::productName() / "fonts"})
    if (ReadSubsets(dir, f)) return;
}

FontFiles LocateSystem() {
  FontFiles f;
  // Debian's own paths first: they spare loading fontconfig and its configuration.
  // fontconfig answers with its best substitute when the family is missing: accept only the
  // CJK collections themselves.
  std::string noto =
      IsFile(kNotoDebian) ? kNotoDebian : FontconfigMatch("Noto Sans CJK SC:style=Regular");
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
  std::string wqy = FontconfigMatch("WenQuanYi Micro Hei");
  if (wqy.find("wqy") != std::string::npos && IsFile(wqy)) f.regular = wqy;
  return f;
}

// The shipped fonts: the simplified Chinese face draws whatever a language's own face lacks.
FontFiles Shipped(const std::string& dir) {
  FontFiles f;
  f.shipped = true;
  f.regular = dir + "regular.otf";
  if (IsFile(dir + "bold.otf")) f.bold = dir + "bold.otf";
  ReadSubsets(dir, f);
  f.subsetRegular.clear();  // it is the whole font here
  f.subsetBold.clear();
  return f;
}

unsigned g_fontGeneration = 0;

FontFiles Locate() {
  // Fonts shipped with the assets (the web build's subsets) come before the system's.
  const std::string shipped = Application::assetsPath() + "/fonts/";
  if (!Application::assetsPath().empty() && IsFile(shipped + "regular.otf"))
    return Shipped(shipped);
  FontFiles f = LocateSystem();
  FindSubset(f);
  return f;
}

}  // namespace

std::string FontconfigMatch(const char* pattern) {
  static const Fontconfig fc;  // its configuration is read once, on first use
  return fc.Match(pattern);
}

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

void FontFilesChanged() {
  ++g_fontGeneration;
}

FontSet::FontSet(FontFiles files, FontFace face)
    : files_(std::move(files)), face_(face), generation_(g_fontGeneration) {
  useSubset_ = SubsetServes();
}

bool FontSet::Refresh() {
  if (generation_ == g_fontGeneration) return false;
  generation_ = g_fontGeneration;
  CloseAll();
  if (files_.shipped)
    files_ = Shipped(std::filesystem::path(files_.regular).parent_path().string() + "/");
  failed_ = false;
  useSubset_ = SubsetServes();
  return true;
}

FontSet::~FontSet() {
  CloseAll();
}

void FontSet::CloseAll() {
  for (Open& o : open_) {
    if (o.font) TTF_CloseFont(o.font);
#if !defined(__EMSCRIPTEN__)
    if (o.map) munmap(o.map, o.mapBytes);
#endif
    o = Open{};
  }
}

bool FontSet::OpenFile(Open& o, const std::string& path, int px, long index) {
#if !defined(__EMSCRIPTEN__)
  // FreeType reads a face in many small pieces, and through a file each is a seek and a read
  // of its own (thousands of system calls to open one): the face reads from the file mapped in
  // memory instead.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd >= 0 && fstat(fd, &info) == 0 && info.st_size > 0) {
    void* map = mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map != MAP_FAILED) {
      // Only the pages it reads are brought in (no read-ahead around them): a face touches a
      // small part of a large font.
      madvise(map, std::size_t(info.st_size), MADV_RANDOM);
      SDL_RWops* rw = SDL_RWFromConstMem(map, int(std::min<off_t>(info.st_size, INT32_MAX)));
      o.font = rw ? TTF_OpenFontIndexRW(rw, 1, px, index) : nullptr;
      if (o.font) {
        o.map = map;
        o.mapBytes = std::size_t(info.st_size);
        return true;
      }
      munmap(map, std::size_t(info.st_size));
      return false;
    }
  } else if (fd >= 0) {
    close(fd);
  }
#endif
  o.font = TTF_OpenFontIndex(path.c_str(), px, index);
  return o.font != nullptr;
}

void FontSet::SetFace(FontFace face) {
  if (face == face_) return;
  face_ = face;
  CloseAll();
  useSubset_ = SubsetServes();
}

const std::string& FontSet::SubsetRegular() const {
  static const std::string none;
  switch (face_) {
    case FontFace::SimplifiedChinese:
      return files_.subsetRegular;
    case FontFace::TraditionalChinese:
      return files_.subsetRegularTc;
    case FontFace::Japanese:
      return files_.subsetRegularJa;
    case FontFace::Korean:
      break;
  }
  return none;
}

const std::string& FontSet::SubsetBold() const {
  static const std::string none;
  switch (face_) {
    case FontFace::SimplifiedChinese:
      return files_.subsetBold;
    case FontFace::TraditionalChinese:
      return files_.subsetBoldTc;
    case FontFace::Japanese:
      return files_.subsetBoldJa;
    case FontFace::Korean:
      break;
  }
  return none;
}

// Each subset holds one face; with no whole font the simplified Chinese one draws every other.
bool FontSet::SubsetServes() const {
  return !SubsetRegular().empty() || (files_.regular.empty() && !files_.subsetRegular.empty());
}

void FontSet::Choose(const std::u32string& chars, int px, bool bold) {
  useSubset_ = SubsetServes();
  if (!useSubset_ || files_.regular.empty()) return;
  TTF_Font* probe = Get(px, bold);
  // Control characters have no glyph in either font.
  useSubset_ = useSubset_ && probe && std::all_of(chars.begin(), chars.end(), [probe](char32_t c) {
                 return c < 0x20 || TTF_GlyphIsProvided32(probe, c);
               });
}

TTF_Font* FontSet::Get(int px, bool bold) {
  Refresh();
  if (!available() || px <= 0) return nullptr;
  // The face's own subset; without a whole font the simplified Chinese one stands in.
  const bool own = !SubsetRegular().empty();
  const std::string& subsetRegular = own ? SubsetRegular() : files_.subsetRegular;
  const std::string& subsetBold = own ? SubsetBold() : files_.subsetBold;
  const bool subset = (useSubset_ && !subsetRegular.empty()) || files_.regular.empty();
  const std::string& boldFile = subset ? subsetBold : files_.bold;
  const bool realBold = bold && !boldFile.empty();
  // One face per file, its size set as asked: a face per size would hold a copy of the
  // font's tables for each.
  Open& o = open_[(subset ? 2 : 0) + (realBold ? 1 : 0)];
  if (!o.font) {
    const std::string& path = realBold ? boldFile : (subset ? subsetRegular : files_.regular);
    const long index = files_.notoCjk && !subset ? NotoFaceIndex(face_) : 0;
    OpenFile(o, path, px, index);
    if (!o.font && subset && !files_.regular.empty()) {
      // A broken subset costs only speed: the whole font draws everything.
      Debug::LogError("[Render] cannot open font " + path + ": " + TTF_GetError() +
                      "; the whole font is used");
      for (std::string* f : {&files_.subsetRegular, &files_.subsetBold, &files_.subsetRegularTc,
                             &files_.subsetBoldTc, &files_.subsetRegularJa, &files_.subsetBoldJa})
        f->clear();
      useSubset_ = false;
      return Get(px, bold);
    }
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
  if (fonts.regular.empty() && fonts.subsetRegular.empty())
    Debug::LogError(
        "[Render] no CJK font found (install fonts-noto-cjk or fonts-wqy-microhei); text is not "
        "drawn");
  return fonts;
}

}  // namespace engine::sdl
