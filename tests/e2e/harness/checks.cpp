// checks.cpp: what every launch of a playthrough must show, whatever its script plays.
#include <algorithm>
#include <cctype>

#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

namespace e2e {

namespace fs = std::filesystem;

void ExpectInOrder(const std::vector<std::string>& log, const std::vector<std::string>& starts,
                   const std::string& what) {
  size_t at = 0;
  for (const auto& want : starts) {
    while (at < log.size() && log[at].rfind(want, 0) != 0) ++at;
    Expect(at < log.size(), what + ": the log lacks, in order: '" + want + "'");
    ++at;
  }
}

int CountLines(const std::vector<std::string>& log, const std::string& line) {
  return int(std::count(log.begin(), log.end(), line));
}

std::pair<int, int> HiredCount(const std::string& text) {
  // "<prefix>h / t<suffix>": the digits either side of the first " / ".
  const size_t slash = text.find(" / ");
  Expect(slash != std::string::npos, "no hired count in '" + text + "'");
  auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  size_t from = slash;
  while (from > 0 && isDigit(text[from - 1])) --from;
  size_t to = slash + 3;
  while (to < text.size() && isDigit(text[to])) ++to;
  Expect(from < slash && to > slash + 3, "no hired count in '" + text + "'");
  return {std::stoi(text.substr(from, slash - from)),
          std::stoi(text.substr(slash + 3, to - slash - 3))};
}

namespace {

// Items the fixture's panel list holds: each becomes one picture entry.
size_t PanelItems(const Options& o) {
  return ReadJsonFile(o.promoRoot / "JSON" / "panel.json").at("Items").size();
}

void CheckLog(const Launch& l) {
  for (const auto& line : l.log)
    Expect(line.rfind("error\t", 0) != 0, "unexpected error in the log: " + line);
  // The counter goes on from the save file, so it names this launch's number.
  ExpectEq(CountLines(l.log, "info\tapp start times" + std::to_string(l.index)), 1,
           "launch counted as number " + std::to_string(l.index));
}

// The panel came from this runner's server 2 s after the launch, showed every entry with its
// picture, and its close button took it off the screen.
void CheckPanel(const Launch& l) {
  const size_t items = PanelItems(l.opts);
  ExpectEq(l.served.feed, 1, "feed requests");
  ExpectEq(l.served.panel, 1, "panel list requests");
  ExpectEq(size_t(l.served.images), items, "pictures served");
  if (!l.served.failures.empty())
    throw CheckFailure("the promotion server answered " + l.served.failures.front());

  const Dump panel = l.Load("panel.json");
  const auto& web = panel.Component(kPanel, "SimpleWebview");
  const std::string url = web.at("Url").get<std::string>();
  const std::string base = "http://127.0.0.1:";
  Expect(url.rfind(base, 0) == 0 && url.size() > l.served.lastPanelTarget.size() &&
             url.compare(url.size() - l.served.lastPanelTarget.size(), std::string::npos,
                         l.served.lastPanelTarget) == 0,
         "panel shows " + url + ", the server was asked for " + l.served.lastPanelTarget);
  ExpectEq(web.at("entries").get<size_t>(), items, "panel entries");
  // Links hold "/" too, so an entry is told from its children by its picture component.
  const auto shown =
      panel.ActiveUnder(kPanel + "/WebviewCanvas/WebViewPanel/ScrollView/ItemContents/[WebBtn]");
  size_t pictures = 0;
  for (const auto& p : shown)
    if (panel.HasComponent(p, "RawImage")) {
      const auto& tex = panel.Component(p, "RawImage").at("texture");
      Expect(tex.at(0).get<int>() > 0, panel.name() + ": " + p + " has no picture");
      ++pictures;
    }
  ExpectEq(pictures, items, "panel entries on screen with their pictures");
  ExpectEq(panel.Text(kPanel + "/WebviewCanvas/WebViewPanel/Header/TitleText"),
           std::string("游戏推荐"), "panel title");
  ExpectEq(panel.AnimatorState(kPanel + "/WebviewCanvas"), std::string("Shown"), "panel state");

  const Dump closed = l.Load("panel_closed.json");
  Expect(!closed.Has(kPanel), "the close button left the panel on screen");

  // The fourth to seventh launch ask for a rating: a dialog on the device, a line in the editor.
  const bool prompted = l.index >= 4 && l.index <= 7;
  if (l.android()) {
    ExpectEq(panel.Active("CorvaneRateDialog"), prompted, "rating dialog with the panel");
    Expect(!closed.Active("CorvaneRateDialog"), "the rating dialog stayed after 'later'");
  } else {
    ExpectEq(CountLines(l.log, "info\t[CorvaneAppRate]ShowRateApp: no rating dialog in the editor"),
             int(prompted), "rating prompts in the editor");
  }
}

// The title counts what the record held when the launch began.
void CheckTitle(const Launch& l) {
  const Dump title = l.Load("title.json");
  ExpectEq(title.scene(), std::string("Title"), "scene a second after launch");
  const auto [hired, total] = HiredCount(title.Text(kTitleCount));
  ExpectEq(hired, l.before.HiredApplicants(), "applicants counted hired on the title");
  const size_t tableRows = l.after.collection.size();
  ExpectEq(size_t(total), tableRows, "applicants in the collection on the title");
}

// A finished run's result panel: its text, its slots, and the run's own list of hires.
std::vector<std::string> CheckResult(const Dump& d) {
  ExpectEq(d.scene(), std::string("Main"), d.name() + ": scene");
  const std::string state = d.AnimatorState(kGamePanel);
  Expect(state == "result" || state == "cm_result", d.name() + ": run not over (" + state + ")");
  const auto& pc = d.Component(kGamePanel, "PanelController");
  Expect(pc.at("endFlag").get<bool>(), d.name() + ": run not ended");
  const auto hires = pc.at("naiteisyaList").get<std::vector<std::string>>();
  ExpectEq(pc.at("proglessNum").get<size_t>(), hires.size(), d.name() + ": right taps");
  ExpectEq(d.Text(kResultCard + "/ResultText/Text"), std::to_string(hires.size()) + "人录取!",
           d.name() + ": result text");
  std::vector<std::string> slots;
  for (const auto& p : d.ActiveSiblings(kResultCard + "/Scroll/Content", "Hire"))
    slots.push_back(d.Sprite(p));
  ExpectEq(slots, hires, d.name() + ": result slots");
  return hires;
}

// The stored record is the record before the launch with the finished runs' hires merged in,
// in order of first hire; nothing else is lost or added.
void CheckStoredHires(const Launch& l) {
  std::vector<std::string> want = l.before.hired;
  std::vector<fs::path> runs;
  for (const auto& e : fs::directory_iterator(l.dir)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("run", 0) == 0 && e.path().extension() == ".json") runs.push_back(e.path());
  }
  std::sort(runs.begin(), runs.end());
  for (const auto& run : runs)
    for (const auto& name : CheckResult(Dump(run)))
      if (std::find(want.begin(), want.end(), name) == want.end()) want.push_back(name);
  if (!runs.empty()) Expect(l.after.hasGameRecord, "runs played but no \"SAVEDATA\" stored");
  ExpectEq(l.after.hired, want, "stored hires (\"nList\")");
  Expect(!l.after.hasGameRecord || !l.after.collection.empty(), "stored record without its table");
}

// Every applicant of the list as the record has it: hired ones in colour with a star per hired
// variant, the others as silhouettes.
void CheckList(const Launch& l) {
  const Dump list = l.Load("list.json");
  ExpectEq(list.scene(), std::string("List"), "list scene");
  const auto [hired, total] = HiredCount(list.Text(kListCount));
  ExpectEq(hired, l.after.HiredApplicants(), "hired count on the list");
  ExpectEq(size_t(total), l.after.collection.size(), "applicants on the list");
  for (const auto& a : l.after.collection) {
    const std::string entry = kListContent + "/" + a.imageA + "/Portrait";
    const auto& color = list.Component(entry, "Image").at("color");
    const bool inColour = color.at(0).get<double>() == 1.0 && color.at(3).get<double>() == 1.0;
    const bool isHired = l.after.Hired(a.imageA) || l.after.Hired(a.imageB);
    Expect(inColour == isHired, list.name() + ": " + a.imageA +
                                    (isHired ? " hired" : " not hired") + " but shown " +
                                    (inColour ? "in colour" : "as a silhouette"));
    ExpectEq(list.Active(entry + "/Star1"), l.after.Hired(a.imageA), entry + ": star of variant a");
    ExpectEq(list.Active(entry + "/Star2"), l.after.Hired(a.imageB), entry + ": star of variant b");
  }
}

}  // namespace

void CheckLaunch(const Launch& l, const Session& s) {
  CheckLog(l);
  CheckPanel(l);
  // The launch counter is kept in the save file, which must load and agree with its backup.
  Expect(l.after.hasSaveFile, "no framework save file after the launch");
  ExpectEq(l.after.appStartTimes, l.index, "\"APPSTART_TIMES\" in the save file");
  CheckStoredHires(l);
  CheckTitle(l);
  if (l.HasDump("list.json")) CheckList(l);
  if (s.check) s.check(l);
}

}  // namespace e2e
