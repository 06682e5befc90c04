// glyphs_test.cpp: every text of every language, the game's and the framework's, has each of
// its glyphs in the cut-down face that draws that language, and draws.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/backends/headless/headless_backend.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "framework/core/corvane_app_rate.h"
#include "framework/promo/simple_webview.h"
#include "game/csv_table.h"
#include "game/game_manager.h"
#include "game/texts.h"
#include "tests/lang/script_checks.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Language;

// Every text a player reading `l` can be shown by the game and the framework.
std::vector<std::string> TextsOf(Language l) {
  std::vector<std::string> out;
  const auto table =
      game::ParseStringTable(langcheck::AssetText(game::kStringTable), game::kStringTable);
  for (const auto& [id, cells] : table.rows) out.push_back(cells[size_t(l)]);
  std::string csv = std::string(game::GameManager::kCollectionTable);
  // Simplified Chinese is the collection table itself; the other languages each have a companion
  // file named after it.
  if (l != Language::SimplifiedChinese) csv = game::CompanionTable(csv, l);
  for (const game::S& r : game::ParseCollectionTable(langcheck::AssetText(csv + ".csv"), csv))
    for (const std::string* cell : {&r.id, &r.info_a, &r.info_b}) {
      // An '@' in a collection cell marks a line break, so "a@b" is checked as two lines, as it is
      // shown.
      std::string shown = *cell;
      std::replace(shown.begin(), shown.end(), '@', '\n');
      out.push_back(shown);
    }
  const char* tag = engine::LanguageTag(l);
  const auto panel = corvane::WebviewTextsFor(tag);
  const auto rate = corvane::RateTextsFor(tag);
  for (const char* t : {panel.title, panel.close, rate.title, rate.message, rate.rate, rate.later})
    out.push_back(t);
  // Texts that come from no table and are the same in each language.
  for (const char* t : {"0123456789", "No.01", " / ", "？", "A", "B", "© Velto Games"})
    out.push_back(t);
  return out;
}

// The cut-down face of each language, as the build lays them out beside the binary.
std::string SubsetFor(Language l, bool bold) {
  // English shares the face at the top of the folder with simplified Chinese; bold Japanese, for
  // example, is ja/bold.otf.
  const fs::path dir = DESKPICK_SUBSET_FONTS;
  const fs::path face = l == Language::TraditionalChinese ? dir / "zh-Hant"
                        : l == Language::Japanese         ? dir / "ja"
                                                          : dir;
  return (face / (bold ? "bold.otf" : "regular.otf")).string();
}

TEST(Glyphs, EveryTextOfEveryLanguageIsInItsFace) {
  // Only the regular simplified face decides about skipping. If it exists and another face is
  // missing, the test fails when opening that one.
  if (!fs::exists(SubsetFor(Language::SimplifiedChinese, false)))
    GTEST_SKIP() << "no cut-down fonts in this build (python3-fonttools or Noto CJK missing)";
  ASSERT_EQ(TTF_Init(), 0);
  for (Language l : engine::kLanguages) {
    for (bool bold : {false, true}) {
      const std::string file = SubsetFor(l, bold);
      SCOPED_TRACE(file);
      TTF_Font* font = TTF_OpenFont(file.c_str(), 24);
      ASSERT_TRUE(font) << TTF_GetError();
      // A set, so a character missing from a face is reported once, however many texts use it.
      std::set<char32_t> missing;
      for (const std::string& text : TextsOf(l)) {
        // An empty text would pass the glyph loop unnoticed, so a blank cell ends the test here.
        ASSERT_FALSE(text.empty());
        // Works on code points, not bytes. Those below 0x20, such as the line breaks put in for
        // '@', need no glyph and are passed over.
        for (char32_t c : langcheck::Decode(text))
          if (c >= 0x20 && !TTF_GlyphIsProvided32(font, c)) missing.insert(c);
      }
      // Reported after all texts are read, so one run lists the full set of glyphs to add to the
      // face.
      for (char32_t c : missing)
        ADD_FAILURE() << engine::LanguageTag(l) << ": no glyph for U+" << std::hex << unsigned(c);
      TTF_CloseFont(font);
    }
  }
  TTF_Quit();
}

// Drawn through the headless backend in each language's face, every text leaves ink.
TEST(Glyphs, EveryTextOfEveryLanguageDraws) {
  for (Language l : engine::kLanguages) {
    // Declared before the backend that is created with it, so it is destroyed after it on each
    // pass.
    engine::Mixer mixer;
    engine::BackendOptions opt;
    opt.face = l == Language::TraditionalChinese ? engine::FontFace::TraditionalChinese
               : l == Language::Japanese         ? engine::FontFace::Japanese
                                                 : engine::FontFace::SimplifiedChinese;
    auto backend = engine::CreateHeadlessBackend(opt, mixer);
    ASSERT_TRUE(backend);
    for (const std::string& text : TextsOf(l)) {
      engine::DrawCmd cmd;
      cmd.kind = engine::DrawCmd::Kind::Text;
      cmd.text = text;
      cmd.fontSize = 28;
      cmd.dst = {0, 0, 2000, 400};
      float w = 0, h = 0;
      // A failed measurement ends the test, since later texts would most likely fail alike; a
      // width of zero is only noted, and the loop goes on to the next text.
      ASSERT_TRUE(backend->MeasureText(cmd, &w, &h)) << "no font to draw with";
      EXPECT_GT(w, 0) << engine::LanguageTag(l) << ": \"" << text << "\" draws nothing";
    }
  }
}

}  // namespace
