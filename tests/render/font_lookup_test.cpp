// font_lookup_test.cpp: finding the CJK font through fontconfig's library, without a process,
// and the game's cut-down face drawing exactly what the whole collection draws.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/backends/sdl/font_set.h"
#include "engine/backends/sdl/text_raster.h"

namespace {

using namespace engine;
using engine::sdl::FontFiles;
using engine::sdl::FontSet;

constexpr const char* kNoto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kNotoBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

bool Exists(const std::string& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// The fallback where Debian's path is absent: it must name the installed collections.
TEST(FontLookup, FontconfigNamesTheInstalledCjkCollections) {
  struct Case {
    const char* pattern;
    const char* file;  // the installed file fontconfig should answer with
  } cases[] = {
      {"Noto Sans CJK SC:style=Regular", kNoto},
      {"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    if (!Exists(c.file)) continue;
    const std::string found = engine::sdl::FontconfigMatch(c.pattern);
    ASSERT_FALSE(found.empty());
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::equivalent(found, c.file, ec)) << found;
  }
}

class SubsetFont : public ::testing::Test {
 protected:
  void SetUp() override {
    whole.regular = kNoto;
    whole.bold = kNotoBold;
    whole.notoCjk = true;
    withSubset = whole;
    withSubset.subsetRegular = DESKPICK_SUBSET_FONTS "/regular.otf";
    withSubset.subsetBold = DESKPICK_SUBSET_FONTS "/bold.otf";
    if (!Exists(kNoto) || !Exists(kNotoBold) || !Exists(withSubset.subsetRegular))
      GTEST_SKIP() << "no Noto CJK or no cut-down face in this build";
    ASSERT_EQ(TTF_Init(), 0);
  }
  void TearDown() override {
    if (TTF_WasInit()) TTF_Quit();
  }
  FontFiles whole, withSubset;
};

// Same pixels either way; the whole collection is opened only for a character the cut-down
// face lacks (a remote text can hold any), and for the other languages' faces.
TEST_F(SubsetFont, DrawsLikeTheWholeFontAndFallsBackForOtherCharacters) {
  struct Case {
    const char* text;
    bool bold;
    FontFace face;
    int opens;  // faces opened: the subset's regular and bold, then the whole collection's
  } cases[] = {
      {"开始游戏 Start", false, FontFace::SimplifiedChinese, 1},
      {"<b>开始</b>游戏", false, FontFace::SimplifiedChinese, 2},
      {"开始\n游戏", true, FontFace::SimplifiedChinese, 1},    // bold only: checked in bold
      {"龘靐齉 开始", false, FontFace::SimplifiedChinese, 2},  // subset probed, then the whole
      {"開始", false, FontFace::Japanese, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FontSet plain(whole, c.face), fast(withSubset, c.face);
    sdl::TextRequest req;
    req.text = c.text;
    req.px = 30;
    req.bold = c.bold;
    req.base = {1, 1, 1, 1};
    const sdl::TextRaster a = sdl::RasterizeText(plain, req);
    const sdl::TextRaster b = sdl::RasterizeText(fast, req);
    ASSERT_GT(a.w, 0);
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.h, b.h);
    EXPECT_TRUE(a.argb == b.argb) << "the pixels differ";
    EXPECT_EQ(fast.opens(), c.opens);
  }
}

}  // namespace
