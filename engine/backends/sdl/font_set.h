// font_set.h: locating the CJK font on this system and the open SDL_ttf fonts by size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

struct FontFiles {
  std::string regular;   // "" = no font: text is not drawn
  std::string bold;      // "" = synthesise bold from the regular font
  bool notoCjk = false;  // a Noto CJK collection: the face index selects the language
  // Noto Sans CJK's simplified Chinese face cut down to the characters of the game's own texts
  // (built with the game, beside its binary): it opens and draws in a fraction of the time of
  // the whole collection. Used for that face, for texts whose every character it holds; the
  // files above draw the rest (remote texts can hold any character). "" = none.
  std::string subsetRegular, subsetBold;
  // The same for the traditional Chinese and the Japanese face (zh-Hant/ and ja/ beside).
  std::string subsetRegularTc, subsetBoldTc, subsetRegularJa, subsetBoldJa;
  // Shipped with the assets (the web build): read again from there when they change.
  bool shipped = false;
};

// The web page writes better font files over the shipped ones while the game runs (its first
// screen's cut first, the whole faces after): it says so here, and every FontSet looks for its
// files again and reopens them before its next use. Main thread only.
void FontFilesChanged();

// Noto Sans CJK at its Debian path or through fontconfig's library (no process), else WenQuanYi
// Micro Hei. Looked up once per process.
const FontFiles& SystemFonts();
// The file fontconfig's library picks for a pattern ("Family:style=Regular"); "" without
// fontconfig. Its best substitute when the family is missing.
std::string FontconfigMatch(const char* pattern);
// Starts SDL_ttf and finds the system fonts; logs why when text cannot be drawn.
// *ttfStarted tells the caller whether it owes a TTF_Quit().
FontFiles StartFonts(bool* ttfStarted);

// Index of the face inside NotoSansCJK-*.ttc: 0 Japanese, 1 Korean, 2 SC, 3 TC.
int NotoFaceIndex(FontFace face);

class FontSet {
 public:
  FontSet(FontFiles files, FontFace face);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  bool available() const {
    return (!files_.regular.empty() || !files_.subsetRegular.empty()) && !failed_;
  }
  FontFace face() const { return face_; }
  void SetFace(FontFace face);
  // Picks the files that draw one text: the subset when it holds every character of it (in
  // its bold face when `bold`), else the whole font. Get() answers from that choice until the
  // next Choose().
  void Choose(const std::u32string& chars, int px, bool bold = false);
  // Font at px pixels per em; nullptr when no font can be opened. The face is shared by
  // every size: use it before the next Get.
  TTF_Font* Get(int px, bool bold);
  // Faces opened so far (a new face only for a new file or language).
  int opens() const { return opens_; }
  // After FontFilesChanged: closes every face and reads the shipped files again; true when it
  // did, so that whatever was drawn or measured with the old files is dropped.
  bool Refresh();

 private:
  void CloseAll();
  FontFiles files_;
  FontFace face_;
  bool failed_ = false;
  struct Open {
    TTF_Font* font = nullptr;
    int px = 0;
    void* map = nullptr;  // the font file mapped in memory, which the face reads from
    std::size_t mapBytes = 0;
  };
  static bool OpenFile(Open& o, const std::string& path, int px, long index);
  bool SubsetServes() const;
  // The current face's cut-down files; "" when it has none.
  const std::string& SubsetRegular() const;
  const std::string& SubsetBold() const;
  Open open_[4];  // regular, bold file; then the subset's
  bool useSubset_ = false;
  int opens_ = 0;
  unsigned generation_ = 0;
};

}  // namespace engine::sdl
