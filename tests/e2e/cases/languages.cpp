// languages.cpp: every screen read in each language: English without a Han character, Japanese
// with kana, traditional Chinese without simplified forms; a translation the string table lacks
// shows the simplified Chinese text, with one warning naming the table and the id.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/support/scripts.h"

namespace {

namespace fs = std::filesystem;

const char* const kDumps[] = {"title.json",    "ready.json",  "go.json",   "bonus.json",
                              "pause.json",    "result.json", "list.json", "detail.json",
                              "detail_b.json", "erase.json"};

using scripts::Decode;
using scripts::IsHan;
using scripts::IsKana;

// Simplified forms that traditional Chinese writes otherwise (those of this game's words).
constexpr std::u32string_view kSimplified =
    U"这说话试录应聘选择点击题库读关闭们吗个员开标单称记录后无恢复时轮来战吧档种颗换样败暂结东"
    U"为动评欢游戏荐术务长乐书实验机电发现准备钱镜";
// Chinese forms no Japanese text holds.
constexpr std::u32string_view kChineseOnly = U"这说话试录应选择击题库读关闭们吗";

// The texts of the dump's active objects.
std::vector<std::string> VisibleTexts(const e2e::Dump& d) {
  std::vector<std::string> out;
  for (const std::string& path : d.ActiveMatching(".*"))
    if (d.HasComponent(path, "Text"))
      if (std::string t = d.Text(path); !t.empty()) out.push_back(t);
  return out;
}

void CheckLanguage(const e2e::CaseRun& run, const std::string& lang) {
  run.Launch("log_" + lang + ".txt", {"--language", lang});
  for (const char* file : kDumps) {
    const e2e::Dump d = run.Load(file);
    const std::string at = lang + " " + file + ": ";
    bool kana = false;
    for (const std::string& text : VisibleTexts(d)) {
      for (char32_t c : Decode(text)) {
        kana = kana || IsKana(c);
        if (lang == "en")
          e2e::Expect(!IsHan(c) && !IsKana(c), at + "\"" + text + "\" is not English");
        if (lang == "zh-Hant")
          e2e::Expect(!IsKana(c) && kSimplified.find(c) == std::u32string_view::npos,
                      at + "\"" + text + "\" holds a simplified form");
        if (lang == "ja")
          e2e::Expect(kChineseOnly.find(c) == std::u32string_view::npos,
                      at + "\"" + text + "\" holds a Chinese form");
      }
    }
    if (lang == "ja") e2e::Expect(kana, at + "no kana on the screen");
  }
}

// The shipped assets with the English start button's text left out of the string table.
fs::path AssetsLackingOneText(const e2e::CaseRun& run) {
  const fs::path real = DESKPICK_E2E_ASSETS, dir = run.work / "assets_lacking";
  fs::remove_all(dir);
  fs::create_directories(dir / "text");
  for (const auto& e : fs::directory_iterator(real))
    if (e.path().filename() != "text")
      fs::create_directory_symlink(e.path(), dir / e.path().filename());
  for (const auto& e : fs::directory_iterator(real / "text"))
    if (e.path().filename() != "strings.tsv")
      fs::create_symlink(e.path(), dir / "text" / e.path().filename());
  std::ifstream in(real / "text" / "strings.tsv");
  std::ostringstream out;
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("title.start\t", 0) == 0) {
      line = line.substr(0, line.rfind('\t') + 1);  // the en column, last, left empty
      found = true;
    }
    out << line << "\n";
  }
  e2e::Expect(found, "the string table has no title.start");
  std::ofstream(dir / "text" / "strings.tsv") << out.str();
  return dir;
}

}  // namespace

E2E_CASE(languages) {
  for (const char* lang : {"zh-Hant", "ja", "en"}) {
    fs::remove_all(run.data);
    fs::create_directories(run.data);
    fs::copy_file(run.opts.script.parent_path() / "languages.prefs.json", run.data / "prefs.json");
    CheckLanguage(run, lang);
  }

  fs::remove_all(run.data);
  fs::create_directories(run.data);
  const fs::path titleOnly = run.work / "title_only.txt";
  std::ofstream(titleOnly) << "wait 2.5\ndump title.json\nquit\n";
  run.Launch("log_lacking.txt", {"--language", "en", "--assets", AssetsLackingOneText(run).string(),
                                 "--script", titleOnly.string()});
  const e2e::Dump title = run.Load("title.json");
  e2e::ExpectEq(title.Text("Canvas/AnimationPanel/SafeArea/Menu/StartButton/Content/Label/Text"),
                std::string("开始面试"), "the start button without its English text");
  int warned = 0;
  for (const std::string& line : run.Log("log_lacking.txt"))
    warned += line ==
              "warning\t[Texts]table \"strings.tsv\" has no en text for \"title.start\"; "
              "the zh-Hans text is shown";
  e2e::ExpectEq(warned, 1, "warnings for the missing translation");
}
