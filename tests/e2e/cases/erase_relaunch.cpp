// erase_relaunch.cpp: an erase empties the list and the title at once, the next run stores only
// its own hire, and a relaunch shows just that one.
#include <fstream>

#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

E2E_CASE(erase_relaunch) {
  using e2e::ExpectEq;
  const e2e::Dump before = run.Load("list_before.json");
  ExpectEq(before.Text(e2e::kListCount), std::string("2 / 24"), "list count before the erase");

  const e2e::Dump erased = run.Load("list_erased.json");
  ExpectEq(erased.Text(e2e::kListCount), std::string("0 / 24"), "list count after the erase");
  const auto color =
      erased.Component(e2e::kListContent + "/chara06_a/Portrait", "Image").at("color");
  e2e::Expect(color[3].get<double>() < 0.8 && color[0].get<double>() < 0.1,
              "an erased applicant still shows in colour: " + color.dump());
  e2e::Expect(!erased.Active(e2e::kListContent + "/chara06_a/Portrait/Star1"),
              "an erased applicant keeps its star");

  const e2e::Dump title = run.Load("title_erased.json");
  ExpectEq(title.Text(e2e::kTitleCount), std::string("已录取 0 / 24 人"),
           "title count after the erase");
  ExpectEq(title.Text(e2e::kTitleBest), std::string("最佳纪录 0 人"), "best run after the erase");

  // The run after the erase: one hire, a new best against nothing.
  const e2e::Dump result = run.Load("result.json");
  ExpectEq(result.Text(e2e::kResultCard + "/ResultText/Text"), std::string("1人录取!"),
           "result after End run");
  e2e::Expect(result.Active(e2e::kNewBest), "no new-best mark for the first run after the erase");
  const e2e::Record r = run.ReadRecord();
  ExpectEq(r.hired.size(), size_t(1), "hired names stored after the erase and one run");
  const auto runHires = result.Component(e2e::kGamePanel, "PanelController")
                            .at("naiteisyaList")
                            .get<std::vector<std::string>>();
  ExpectEq(r.hired, runHires, "stored hires: the run's own, no erased one back");
  ExpectEq(r.prefs.value("BESTRUN", std::string()), std::string("1"), "stored best run");

  // A relaunch reads what was stored: one applicant hired, best run 1.
  std::ofstream(run.work / "relaunch.txt") << "wait 2.5\ndump relaunch.json\nquit\n";
  run.Launch("log_relaunch.txt", {"--script", (run.work / "relaunch.txt").string()});
  const e2e::Dump again = run.Load("relaunch.json");
  ExpectEq(again.Text(e2e::kTitleCount), std::string("已录取 1 / 24 人"),
           "title count after relaunch");
  ExpectEq(again.Text(e2e::kTitleBest), std::string("最佳纪录 1 人"), "best run after relaunch");
}
