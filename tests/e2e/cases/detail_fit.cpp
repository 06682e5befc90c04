// detail_fit.cpp: the detail card's title and description stay in their boxes, clear of the
// buttons and inside the card, on three screen shapes and with a seven-line description, and in
// each other language at the five phone shapes.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

namespace {

namespace fs = std::filesystem;

// Works only from the geometry in one dump; `at` names the screen shape or language, so a failure
// tells which launch produced it.
void CheckCard(const e2e::Dump& d, const std::string& at) {
  const std::string card = e2e::kDetailCard;
  const e2e::PixelBox box = d.Rect(card);
  // An inactive button would make the overlap test below meaningless, so its presence is settled
  // first.
  e2e::Expect(d.Active(card + "/SwitchButton"), at + ": no switch button");
  for (const char* name : {"Title", "Desc"}) {
    const std::string path = card + "/" + name;
    const e2e::PixelBox r = d.Rect(path);
    e2e::Expect(r.Inside(box), at + ": " + path + " leaves the card");
    for (const char* button : {"SwitchButton", "CloseButton"})
      e2e::Expect(!r.Overlaps(d.Rect(card + "/" + button)),
                  at + ": " + path + " runs under the " + button);
    const auto& text = d.Component(path, "Text");
    const auto& extent = text.at("extent");
    // `extent` is the width and height of the laid-out text. A zero height fails, so text that was
    // never laid out cannot pass as small enough. One pixel of rounding is allowed: in a box 40
    // high, 41 passes and 41.5 does not.
    const bool fits = extent.at(1).get<double>() > 0 && extent.at(0).get<double>() <= r.w + 1 &&
                      extent.at(1).get<double>() <= r.h + 1;
    // Only the title may exceed its box, and only if it is clipped to it; the description has to
    // fit. A missing `clipToRect` counts as false.
    e2e::Expect(fits || (name == std::string("Title") && text.value("clipToRect", false)),
                at + ": " + path + " text of " + extent.dump() + " px in a box of " +
                    std::to_string(r.w) + " x " + std::to_string(r.h));
  }
}

// Each launch from the seeded record, so no launch count brings up the rating dialog.
void Fresh(const e2e::CaseRun& run) {
  // The directory is emptied first because `copy_file` throws when its target already exists.
  fs::remove_all(run.data);
  fs::create_directories(run.data);
  fs::copy_file(run.opts.script.parent_path() / "detail_fit.prefs.json", run.data / "prefs.json");
}

// The shipped assets with applicant No.03 given a long title and a seven-line description.
fs::path LongTextAssets(const e2e::CaseRun& run) {
  // Mirrors the asset tree with links and writes just one table as a real file. `text` has to be a
  // real directory: through a linked one, the write at the end would land in the shipped assets.
  const fs::path real = DESKPICK_E2E_ASSETS, dir = run.work / "assets_long";
  fs::remove_all(dir);
  fs::create_directories(dir / "text");
  for (const auto& e : fs::directory_iterator(real))
    if (e.path().filename() != "text")
      fs::create_directory_symlink(e.path(), dir / e.path().filename());
  const std::string table = "Zentora_中国 - Quilla_図鑑.csv";
  // The table itself must not be linked, or writing it would follow the link and change the
  // shipped file.
  for (const auto& e : fs::directory_iterator(real / "text"))
    if (e.path().filename() != table)
      fs::create_symlink(e.path(), dir / "text" / e.path().filename());
  std::ifstream in(real / "text" / table);
  std::ostringstream out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("No.03 ", 0) == 0) {
      std::vector<std::string> cells;
      std::stringstream ss(line);
      for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
      e2e::Expect(cells.size() >= 7,
                  "the shipped row No.03 has " + std::to_string(cells.size()) + " cells");
      cells[0] = "No.03 财务部·预算与成本控制中心特别调查科";
      // Seven phrases joined by six `@`, the table's line separator; no ASCII comma, so the row
      // keeps its columns when joined again.
      cells[3] =
          "透过单片眼镜审视每一分钱@报销单在他面前无所遁形@口头禅：这张发票不行@"
          "月底结算从不出错@会议室里最安静的人@咖啡只喝美式不加糖@抽屉里有三个计算器";
      line.clear();
      for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + cells[i];
    }
    out << line << "\n";
  }
  // The temporary stream closes at the end of this statement, so the table is complete on disk
  // before any launch reads it.
  std::ofstream(dir / "text" / table) << out.str();
  return dir;
}

}  // namespace

E2E_CASE(detail_fit) {
  // Every launch dumps to the same `detail.json`, so each card is checked before the next launch.
  // This first one comes from the launch made before the case body.
  CheckCard(run.Load("detail.json"), "640x1136");
  Fresh(run);
  // The safe area is x, y, width, height from the bottom left: 2340 - 2250 leaves 90 px unsafe at
  // the top.
  run.Launch("log_tall.txt", {"--screen", "1080x2340", "--safe-area", "0,0,1080,2250"});
  CheckCard(run.Load("detail.json"), "1080x2340");
  Fresh(run);
  run.Launch("log_tablet.txt", {"--screen", "1536x2048"});
  CheckCard(run.Load("detail.json"), "1536x2048");

  // The same card in each other language, at each phone shape.
  const std::vector<std::pair<std::string, std::vector<std::string>>> shapes = {
      {"640x1136", {}},
      {"750x1334", {"--screen", "750x1334"}},
      {"1080x2340", {"--screen", "1080x2340", "--safe-area", "0,0,1080,2250"}},
      {"1170x2532", {"--screen", "1170x2532", "--safe-area", "0,102,1170,2289"}},
      {"1536x2048", {"--screen", "1536x2048", "--safe-area", "0,40,1536,1968"}}};
  for (const char* lang : {"zh-Hant", "ja", "en"})
    for (const auto& [screen, extra] : shapes) {
      std::vector<std::string> args = {"--language", lang};
      args.insert(args.end(), extra.begin(), extra.end());
      Fresh(run);
      // Language and shape both go into the name, as in `log_ja_750x1334.txt`, so none of the
      // fifteen launches overwrites another's log.
      run.Launch(std::string("log_") + lang + "_" + screen + ".txt", args);
      CheckCard(run.Load("detail.json"), std::string(lang) + " " + screen);
    }

  // Built once for all three launches; `Fresh` clears only the data directory.
  const fs::path assets = LongTextAssets(run);
  for (const auto& [screen, extra] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"640x1136", {}},
           {"1080x2340", {"--screen", "1080x2340", "--safe-area", "0,0,1080,2250"}},
           {"1536x2048", {"--screen", "1536x2048"}}}) {
    std::vector<std::string> args = {"--assets", assets.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Fresh(run);
    run.Launch("log_long_" + screen + ".txt", args);
    const e2e::Dump d = run.Load("detail.json");
    const std::string desc = d.Text(std::string(e2e::kDetailCard) + "/Desc");
    // Six line breaks prove that the replaced row was loaded; otherwise the shorter shipped text
    // could pass `CheckCard` and show nothing.
    e2e::ExpectEq(std::count(desc.begin(), desc.end(), '\n'), 6L, "lines of the long description");
    CheckCard(d, screen + " seven lines");
  }
}
