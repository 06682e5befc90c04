// texts_test.cpp: the string table and the collection's companion tables: reading, the
// zh-Hans fallback with one warning, and the shipped translations in their own script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "game/csv_table.h"
#include "game/game_manager.h"
#include "game/texts.h"
#include "tests/lang/script_checks.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Language;

// The warnings and errors logged while it lives.
class LogCapture {
 public:
  LogCapture() {
    // The callback captures this, so the subscription must not outlive the object; the destructor
    // ends it through id_.
    id_ = engine::LogEvents::Subscribe(
        [this](const std::string& text, const std::string&, engine::LogType type) {
          // Ordinary log lines are dropped, so lines.size() counts problems only and an empty list
          // means none were logged.
          if (type != engine::LogType::Log) lines.push_back(text);
        });
  }
  ~LogCapture() { engine::LogEvents::Unsubscribe(id_); }
  // Counts the lines that contain the part, each once even if the part occurs in it twice.
  int Count(const std::string& part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;

 private:
  std::uint64_t id_ = 0;
};

// Fixture for the tests that look texts up through the engine's resources and the configured
// language. The parser tests take their input as strings and do without it.
class TextsTest : public testsupport::EngineTest {
 protected:
  // An assets folder of its own holding the given text files.
  void Assets(const std::vector<std::pair<std::string, std::string>>& files) {
    const fs::path dir = dataDir() / "assets";
    // Creates the folder even for an empty list, so a test can have a valid root with no table in
    // it.
    fs::create_directories(dir / "text");
    // The temporary stream closes at the end of the statement, so each file is fully written
    // before anything reads it.
    for (const auto& [name, text] : files) std::ofstream(dir / "text" / name) << text;
    engine::Resources::SetRoot(dir.string());
  }
  // Inside the fixture this name hides the engine's Language type, but Language::Japanese still
  // resolves because lookup before :: ignores functions.
  void Language(const char* tag) {
    auto cfg = engine::Application::config();
    cfg.language = tag;
    engine::Application::Configure(cfg);
  }
};

TEST(LanguageOf, EveryTagReadsAsOneOfTheFourLanguages) {
  // The script wins over the region, so "zh-Hans-TW" is simplified. "zhx" shows that starting with
  // "zh" is not enough; unknown and empty tags read as English.
  const std::pair<const char*, Language> cases[] = {
      {"zh-Hans", Language::SimplifiedChinese},
      {"zh-CN", Language::SimplifiedChinese},
      {"zh_SG", Language::SimplifiedChinese},
      {"zh", Language::SimplifiedChinese},
      {"zh-Hans-TW", Language::SimplifiedChinese},
      {"Chinese", Language::SimplifiedChinese},
      {"zh-Hant", Language::TraditionalChinese},
      {"zh-TW", Language::TraditionalChinese},
      {"zh_HK", Language::TraditionalChinese},
      {"zh-MO", Language::TraditionalChinese},
      {"zh-Hant-HK", Language::TraditionalChinese},
      {"ja", Language::Japanese},
      {"ja-JP", Language::Japanese},
      {"en-GB", Language::English},
      {"fr", Language::English},
      {"zhx", Language::English},
      {"", Language::English},
  };
  for (const auto& [tag, want] : cases) EXPECT_EQ(engine::LanguageOf(tag), want) << tag;
}

TEST(StringTable, ColumnsAreNamedByTheHeaderAndCellsUnescaped) {
  const game::StringTable t = game::ParseStringTable(
      "# a comment\n"
      "id\ten\tzh-Hans\tnotes\tja\r\n"
      "a\tA\\nB\t甲\tfor translators\tア\r\n"
      "b\t\t乙\n"
      "\n"
      "c\tback\\\\slash \\x\t丙\t\t\n",
      "t");
  // The comment, the header and the blank line yield no rows, leaving a, b and c.
  ASSERT_EQ(t.rows.size(), 3u);
  const auto& a = t.rows.at("a");
  // The file holds a backslash and an n here, which the parser turns into a line break.
  EXPECT_EQ(a[size_t(Language::English)], "A\nB");
  EXPECT_EQ(a[size_t(Language::SimplifiedChinese)], "甲");
  EXPECT_EQ(a[size_t(Language::Japanese)], "ア") << "a trailing CR is no part of the last cell";
  EXPECT_EQ(a[size_t(Language::TraditionalChinese)], "") << "a column the header lacks";
  // The parser leaves an empty cell empty; falling back to simplified Chinese is left to the
  // lookup in game::Text().
  EXPECT_EQ(t.rows.at("b")[size_t(Language::English)], "");
  // The cell reads back\\slash \x in the file. The doubled backslash becomes one, and the unknown
  // escape \x is kept as written.
  EXPECT_EQ(t.rows.at("c")[size_t(Language::English)], "back\\slash \\x");
}

TEST(StringTable, BadLinesAreSkippedWithTheirLineNumber) {
  LogCapture log;
  const game::StringTable t = game::ParseStringTable(
      "id\tzh-Hans\ten\n"
      "a\t甲\tA\n"
      "a\t又\tagain\n"
      "\t无\tnone\n"
      "b\t乙\tB\textra\n",
      "t.tsv");
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows.at("a")[size_t(Language::English)], "A") << "the first of a repeated id";
  EXPECT_EQ(log.Count("table \"t.tsv\" line 3 skipped"), 1);
  EXPECT_EQ(log.Count("table \"t.tsv\" line 4 skipped: no id"), 1);
  EXPECT_EQ(log.Count("table \"t.tsv\" line 5 skipped: more cells"), 1);

  LogCapture noHeader;
  // The first header cell is "key" instead of "id", so the line is no header and the rows after it
  // are not read.
  EXPECT_TRUE(game::ParseStringTable("key\ten\na\tA\n", "u").rows.empty());
  EXPECT_EQ(noHeader.Count("table \"u\" has no header"), 1);
}

TEST_F(TextsTest, AMissingTranslationShowsTheSimplifiedTextWithOneWarning) {
  Assets({{game::kStringTable,
           "id\tzh-Hans\tzh-Hant\tja\ten\n"
           "hello\t你好\t你好\tこんにちは\tHello\n"
           "count\t{0}人\t{0}人\t{0}人\t\n"}});
  Language("en-GB");
  LogCapture log;
  EXPECT_EQ(game::Text("hello"), "Hello");
  // The English cell is empty, so the simplified text is used, and "3" takes the place of {0}.
  EXPECT_EQ(game::Text("count", "3"), "3人");
  EXPECT_EQ(game::Text("count", "4"), "4人");
  EXPECT_EQ(log.Count("[Texts]table \"strings.tsv\" has no en text for \"count\""), 1);
  // Two lookups of "count" gave one warning, and the translated "hello" gave none.
  EXPECT_EQ(log.lines.size(), 1u);

  EXPECT_EQ(game::Text("nothing"), "nothing") << "an unknown id shows itself";
  EXPECT_EQ(game::Text("nothing"), "nothing");
  EXPECT_EQ(log.Count("has no text \"nothing\""), 1);

  Language("ja-JP");
  EXPECT_EQ(game::Text("hello"), "こんにちは") << "the language is read again when it changes";
  // Naming a language overrides the configured one, which is Japanese at this point.
  EXPECT_EQ(game::Text("hello", Language::SimplifiedChinese), "你好");
}

TEST_F(TextsTest, AMissingTableShowsTheIdsWithOneError) {
  Assets({});
  LogCapture log;
  EXPECT_EQ(game::Text("title.name"), "title.name");
  EXPECT_EQ(game::Text("title.start"), "title.start");
  // Two different ids were asked for, so the error is logged once for the table and not once per
  // id.
  EXPECT_EQ(log.Count("[Texts]table \"strings.tsv\" not found"), 1);
}

TEST_F(TextsTest, TheCollectionFallsBackRowByRowWithOneWarningEach) {
  const std::string header = "id,image_a,name_a,info_a,image_b,name_b,info_b\n";
  // The first row lacks name_b, and its id differs from the source's after the number, so rows
  // cannot be matched on the whole id. The second row has no counterpart in the source.
  Assets({{"t.ja.csv", header + "No.01 営業,c1_a,名A,説明A,c1_b,,説明B\n"
                                "No.03 他,c3_a,x,y,c3_b,z,w\n"}});
  const std::vector<game::S> rows = {{"No.01 营业", "c1_a", "名a", "说明a", "c1_b", "名b", "说明b"},
                                     {"No.02 人事", "c2_a", "n", "i", "c2_b", "n", "i"}};
  LogCapture log;
  const auto ja = game::TranslateCollection(rows, "t", Language::Japanese);
  ASSERT_EQ(ja.size(), 2u);
  // The id and name_b keep the source's text while the other texts come from the companion:
  // fallback works cell by cell within a row.
  EXPECT_EQ(ja[0], (game::S{"No.01 営業", "c1_a", "名A", "説明A", "c1_b", "名b", "説明B"}));
  EXPECT_EQ(ja[1], rows[1]);
  EXPECT_EQ(log.Count("table \"t.ja\" has no name_b for \"No.01 营业\""), 1);
  EXPECT_EQ(log.Count("table \"t.ja\" has no row for \"No.02 人事\""), 1);
  EXPECT_EQ(log.lines.size(), 2u) << "a row the game does not have is no matter";

  LogCapture missing;
  EXPECT_EQ(game::TranslateCollection(rows, "t", Language::English), rows);
  EXPECT_EQ(missing.Count("table \"t.en\" not found"), 1);
  // A missing companion is one warning for the table, not one for each of the two rows.
  EXPECT_EQ(missing.lines.size(), 1u);

  LogCapture none;
  EXPECT_EQ(game::TranslateCollection(rows, "t", Language::SimplifiedChinese), rows);
  EXPECT_TRUE(none.lines.empty()) << "zh-Hans is the source and needs no companion";
}

// --- the shipped texts

TEST(ShippedTexts, EveryTextIsTranslatedInItsOwnScript) {
  const std::string text = langcheck::AssetText(game::kStringTable);
  // AssetText() returns an empty string for a missing file, so this stops before the later checks
  // run on nothing.
  ASSERT_FALSE(text.empty());
  const game::StringTable t = game::ParseStringTable(text, game::kStringTable);
  // A lower bound, so texts can be added freely while a table whose lines were mostly skipped
  // still fails.
  EXPECT_GE(t.rows.size(), 25u);
  for (const auto& [id, cells] : t.rows) {
    SCOPED_TRACE(id);
    for (Language l : engine::kLanguages)
      EXPECT_FALSE(cells[size_t(l)].empty()) << engine::LanguageTag(l);
    // Simplified Chinese is left out because ExpectScript() accepts any character for it.
    langcheck::ExpectScript(cells[size_t(Language::English)], Language::English);
    langcheck::ExpectScript(cells[size_t(Language::TraditionalChinese)],
                            Language::TraditionalChinese);
    langcheck::ExpectScript(cells[size_t(Language::Japanese)], Language::Japanese);
    // Placeholders survive translation.
    const bool arg = cells[0].find("{0}") != std::string::npos;
    // Each cell must agree with the first on whether it contains {0}, since a translation without
    // it would drop the inserted value.
    for (const auto& c : cells) EXPECT_EQ(c.find("{0}") != std::string::npos, arg) << c;
  }
}

TEST(ShippedTexts, TheCollectionHasEveryRowInEveryLanguage) {
  const auto zh = game::ParseCollectionTable(
      langcheck::AssetText(std::string(game::GameManager::kCollectionTable) + ".csv"), "zh");
  ASSERT_EQ(zh.size(), 24u);
  for (Language l : {Language::TraditionalChinese, Language::Japanese, Language::English}) {
    const std::string name = game::CompanionTable(game::GameManager::kCollectionTable, l);
    SCOPED_TRACE(name);
    const auto rows = game::ParseCollectionTable(langcheck::AssetText(name + ".csv"), name);
    // Must be fatal: the loop indexes zh with the same i, so a longer translation would read past
    // its end.
    ASSERT_EQ(rows.size(), zh.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const game::S& r = rows[i];
      // Equal image names at each index show that the rows are in the source's order.
      EXPECT_EQ(r.image_a, zh[i].image_a);
      EXPECT_EQ(r.image_b, zh[i].image_b);
      // The first six bytes are the number and its space: "No.01 営業" and "No.01 营业" both give
      // "No.01 ". They are plain ASCII, so no character is cut in half.
      EXPECT_EQ(r.id.substr(0, 6), zh[i].id.substr(0, 6)) << "the number stays: " << r.id;
      // Each '@' is a line break when shown, so equal counts give equal numbers of lines.
      EXPECT_EQ(std::count(r.info_a.begin(), r.info_a.end(), '@'),
                std::count(zh[i].info_a.begin(), zh[i].info_a.end(), '@'))
          << "as many lines as the source: " << r.info_a;
      EXPECT_EQ(std::count(r.info_b.begin(), r.info_b.end(), '@'),
                std::count(zh[i].info_b.begin(), zh[i].info_b.end(), '@'))
          << r.info_b;
      for (const std::string* cell : {&r.id, &r.name_a, &r.info_a, &r.name_b, &r.info_b}) {
        EXPECT_FALSE(cell->empty());
        EXPECT_EQ(cell->find('\r'), std::string::npos);
        langcheck::ExpectScript(*cell, l);
      }
      // Japanese names and descriptions are written with kana, not as Chinese.
      if (l == Language::Japanese) {
        // The id is left out because it can be all kanji after the number, as in "No.01 営業".
        for (const std::string* cell : {&r.name_a, &r.info_a, &r.name_b, &r.info_b})
          EXPECT_TRUE(langcheck::HasKana(*cell)) << *cell;
      }
    }
  }
}

}  // namespace
