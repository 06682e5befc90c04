// boot_launches.cpp: eight counted launches and one offline launch of the real binary on one
// data directory: the start-up order, "app start times1" to "app start times8", the rating
// prompt on the fourth to seventh only, the save file and its backup in agreement (the record
// reader checks that), and the backup taking over from a damaged file.
#include <fstream>
#include <regex>

#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

namespace {

using e2e::ExpectEq;

// The start-up steps in their order, and what each profile's steps log in between.
void CheckStartup(const e2e::CaseRun& run, const std::vector<std::string>& log,
                  const std::string& what) {
  static const std::regex step(
      "^info\t(\\[VeltoRec\\]start |Load QConfigFile|GameAdManager init$)");
  std::vector<std::string> steps;
  for (const auto& line : log)
    if (std::regex_search(line, step)) steps.push_back(line.substr(5));
  std::vector<std::string> want = {"[VeltoRec]start CorvaneSystem.InitAllSystem"};
  if (run.android()) want.push_back("Load QConfigFile... ok");
  want.insert(want.end(), {"[VeltoRec]start XPlayerPrefs.Init",
                           "[VeltoRec]start CorvaneAppRate.Init", "[VeltoRec]start TryRateStars",
                           "[VeltoRec]start CVAppState.BindEvent_OnGameIsFocused",
                           "[VeltoRec]start GameAdManager.Init", "GameAdManager init"});
  ExpectEq(steps, want, what + ": start-up order");
}

// `count` is the launch's number, 0 for the offline launch, which is not counted.
void CheckCounted(const e2e::CaseRun& run, const std::string& log, int count) {
  const std::string what = "launch " + log;
  const auto lines = run.Log(log);
  CheckStartup(run, lines, what);
  std::vector<std::string> counted;
  for (const auto& line : lines)
    if (line.rfind("info\tapp start times", 0) == 0) counted.push_back(line);
  if (count == 0) {
    ExpectEq(counted.size(), size_t(0), what + ": offline launch counted");
  } else {
    ExpectEq(counted, std::vector<std::string>{"info\tapp start times" + std::to_string(count)},
             what + ": count line");
    ExpectEq(
        run.Load("boot.json").Component("VeltoRec", "VeltoRec").at("app_start_times").get<int>(),
        count, what + ": app_start_times");
  }
  const int prompted = count >= 4 && count <= 7 ? 1 : 0;
  const int warned = e2e::CountLines(lines, "warning\tShow RateApp");
  const int editor =
      e2e::CountLines(lines, "info\t[CorvaneAppRate]ShowRateApp: no rating dialog in the editor");
  ExpectEq(warned, run.android() ? prompted : 0, what + ": Show RateApp");
  ExpectEq(editor, run.android() ? 0 : prompted, what + ": editor prompt line");

  // The first scene loaded again: still one of each app-lifetime object.
  const e2e::Dump reload = run.Load("reload.json");
  for (const char* obj :
       {"GameManager", "SoundManager", "AdMobManager", "VeltoRec", "CorvaneTrackerMgr",
        "\\[Singleton\\]CVAppState", "\\[Singleton\\]GameAdManager"})
    ExpectEq(reload.ActiveMatching(obj).size(), size_t(1),
             what + ": " + obj + " after reloading the first scene");
  // Two returns from the background: one notice outside the editor, none in it.
  ExpectEq(e2e::CountLines(lines, "info\tOnGameRefocused"), run.opts.profile == "editor" ? 0 : 1,
           what + ": refocus notice");
}

}  // namespace

E2E_CASE(boot_launches) {
  CheckCounted(run, "log.txt", 1);
  run.ReadRecord();
  for (int n = 2; n <= 8; ++n) {
    if (n == 4) {
      run.Launch("log_offline.txt", {"--offline"});
      CheckCounted(run, "log_offline.txt", 0);
    }
    const std::string log = "log" + std::to_string(n) + ".txt";
    run.Launch(log);
    CheckCounted(run, log, n);
    run.ReadRecord();
  }
  e2e::Expect(std::filesystem::exists(run.SaveFile()), "no save file " + run.SaveFile().string());

  // A damaged save file: the backup holds the count and the next launch goes on from it.
  std::ofstream(run.SaveFile(), std::ios::binary | std::ios::trunc) << "bad";
  run.Launch("log9.txt");
  ExpectEq(e2e::CountLines(run.Log("log9.txt"), "info\tapp start times9"), 1,
           "launch after damage: count from the backup");
}
