// sessions.cpp: the launches of a playthrough in their order, with what each one adds to the
// checks every launch gets.
#include <algorithm>

#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

namespace e2e {

namespace {

const Applicant& Find(const Record& r, const std::string& imageA) {
  for (const auto& a : r.collection)
    if (a.imageA == imageA) return a;
  throw CheckFailure("no applicant " + imageA + " in the stored table");
}

std::string Lines(std::string info) {
  std::replace(info.begin(), info.end(), '@', '\n');
  return info;
}

int CountNum(const Dump& d) {
  return d.Component("AdMobManager", "AdMobManager").at("countNum").get<int>();
}

// Every right tap of the script hired someone: none was lost or blocked.
void ExpectHires(const Launch& l, const std::string& dump, size_t taps) {
  const Dump d = l.Load(dump);
  ExpectEq(d.Component(kGamePanel, "PanelController").at("naiteisyaList").size(), taps,
           dump + ": hires for the script's right taps");
}

// --- first launch: empty data directory, two runs with right and wrong taps.

void CheckFirstLaunch(const Launch& l) {
  Expect(!l.before.hasPrefs && !l.before.hasSaveFile, "the first launch found files");

  // A wrong tap: half a second off the timer, no hire, the miss mark on the tapped portrait.
  const Dump before = l.Load("before_miss.json");
  const Dump miss = l.Load("miss.json");
  const auto& pcBefore = before.Component(kGamePanel, "PanelController");
  const auto& pcMiss = miss.Component(kGamePanel, "PanelController");
  const double lost = pcBefore.at("timer").get<double>() - pcMiss.at("timer").get<double>();
  Expect(lost >= 0.5 && lost < 0.6, "a wrong tap took " + std::to_string(lost) + " s");
  ExpectEq(pcMiss.at("naiteisyaList"), pcBefore.at("naiteisyaList"), "hires after a wrong tap");
  ExpectEq(before.ActiveSiblings(kGrid, "Slot", "/Miss").size(), size_t(0),
           "miss marks before the wrong tap");
  ExpectEq(miss.ActiveSiblings(kGrid, "Slot", "/Miss").size(), size_t(1),
           "miss marks after the wrong tap");

  ExpectHires(l, "run1.json", 5);
  ExpectHires(l, "run2.json", 10);
  // The first run after launch ends with the plain result, the second with the ad break,
  // whose animation runs the interstitial action once.
  ExpectEq(l.Load("run1.json").AnimatorState(kGamePanel), std::string("result"), "run 1 ending");
  ExpectEq(l.Load("run2.json").AnimatorState(kGamePanel), std::string("cm_result"), "run 2 ending");
  const Dump title = l.Load("title_end.json");
  ExpectEq(title.scene(), std::string("Title"), "back at the title");
  ExpectEq(CountNum(title), 1, "interstitial count after the ad break");
  ExpectEq(HiredCount(title.Text(kTitleCount)).first, l.after.HiredApplicants(),
           "title's hired count after the runs");
  Expect(!l.after.hired.empty(), "two runs with right taps hired nobody");
}

// --- relaunch: to the background before the launch is counted and in the middle of a run.

void CheckRelaunch(const Launch& l) {
  ExpectHires(l, "run1.json", 10);
  ExpectInOrder(l.log,
                {"info\t[OnApplicationPause]isPause True isFocus False",
                 "info\t[OnApplicationFocus]isPause True isFocus False",
                 // The store loaded at start-up is written when the app goes to the background.
                 "info\tXPlayerPref Data saved.", "info\t[CVAppState]应用切入到了后台",
                 "info\t[CVAppState]应用回到了前台", "info\tXPlayerPref Data saved.",
                 "info\tapp start times2", "info\t[CVAppState]应用切入到了后台",
                 "info\t[CVAppState]应用回到了前台"},
                "two trips to the background");
  ExpectEq(CountLines(l.log, "info\t[CVAppState]应用切入到了后台"), 2, "background notices");
  ExpectEq(CountLines(l.log, "info\t[CVAppState]应用回到了前台"), 2, "foreground notices");
  // Outside the editor the second return from the background is announced.
  ExpectEq(CountLines(l.log, "info\tOnGameRefocused"), l.android() ? 1 : 0, "refocus notices");
}

// --- collection: list, detail and switch, then the interstitial action to its threshold.

// Scripts cannot scroll, so the applicants come from the list's first screen: three rows of
// four at the default screen size.
constexpr size_t kFirstScreen = 12;

std::map<std::string, std::string> PickApplicants(const Record& r) {
  std::map<std::string, std::string> v;
  for (size_t i = 0; i < r.collection.size() && i < kFirstScreen; ++i) {
    const Applicant& a = r.collection[i];
    const int variants = int(r.Hired(a.imageA)) + int(r.Hired(a.imageB));
    if (variants == 2 && !v.count("BOTH")) v["BOTH"] = a.imageA;
    if (variants == 1 && !v.count("ONE")) v["ONE"] = a.imageA;
  }
  Expect(v.count("BOTH") && v.count("ONE"),
         "the runs before the collection launch hired no applicant of the list's first screen in "
         "both variants, or none in a single one; the earlier sessions' seeds or taps need a "
         "change");
  return v;
}

void CheckDetail(const Dump& d, const Applicant& a, const std::string& variant, bool both) {
  Expect(d.Active(kDetailCard), d.name() + ": no detail view");
  ExpectEq(d.Text(kDetailCard + "/Title"), a.id, d.name() + ": title");
  ExpectEq(d.Sprite(kDetailCard + "/Frame/Portrait"), variant, d.name() + ": portrait");
  ExpectEq(d.Text(kDetailCard + "/Desc"), Lines(variant == a.imageA ? a.infoA : a.infoB),
           d.name() + ": description");
  ExpectEq(d.Active(kDetailCard + "/SwitchButton"), both, d.name() + ": switch button");
}

void CheckCollection(const Launch& l) {
  const auto picked = PickApplicants(l.before);
  const Applicant& both = Find(l.before, picked.at("BOTH"));
  const Applicant& one = Find(l.before, picked.at("ONE"));
  CheckDetail(l.Load("detail_both.json"), both, both.imageA, true);
  CheckDetail(l.Load("detail_switched.json"), both, both.imageB, true);
  CheckDetail(l.Load("detail_one.json"), one, l.before.Hired(one.imageA) ? one.imageA : one.imageB,
              false);
  const Dump back = l.Load("title_back.json");
  ExpectEq(back.scene(), std::string("Title"), "back from the list");
  ExpectEq(back.AnimatorState("Canvas/AnimationPanel"), std::string("backTitle"),
           "title animation on the way back");

  // The feed of this runner's server sets the threshold; the script's sends reach it.
  const int threshold = std::stoi(
      ReadJsonFile(l.opts.promoRoot / "JSON" / "feed.json").at("cfg_show_rate").get<std::string>());
  const Dump before = l.Load("before_interstitial.json");
  ExpectEq(before.Component("AdMobManager", "AdMobManager").at("InstCounter").get<int>(), threshold,
           "interstitial threshold from the feed");
  ExpectEq(CountNum(before), threshold - 1, "interstitial count before the threshold");
  const Dump shown = l.Load("interstitial.json");
  ExpectEq(CountNum(shown), 0, "interstitial count after showing");
  ExpectEq(CountLines(l.log, "info\tShow Interstitial ad"), 1, "interstitials asked for");
  if (l.android()) {
    Expect(!before.Has(kInterstitial), "an interstitial before the threshold");
    Expect(shown.Active(kInterstitial), "no interstitial creative on screen");
    Expect(!l.Load("interstitial_closed.json").Active(kInterstitial),
           "the creative's close button left it on screen");
    ExpectInOrder(l.log,
                  {"info\tShow Interstitial ad", "info\tCorvaneAdmobAds: show inst ad True",
                   "info\t[MobileAdsSdk]interstitial shown",
                   "info\t[Admob]HandleOnInstAdOpened event received",
                   "info\t[Admob]HandleOnInstAdClosed event received"},
                  "interstitial shown and closed");
  } else {
    Expect(!shown.Has("AdsSdkOverlay"), "an ad SDK overlay in the editor");
  }
}

// --- killed: a run stored, the next one cut off by SIGKILL.

void CheckKilled(const Launch& l) {
  const Dump mid = l.Load("midrun.json");
  ExpectEq(mid.scene(), std::string("Main"), "killed in the game scene");
  const auto& pc = mid.Component(kGamePanel, "PanelController");
  Expect(!pc.at("endFlag").get<bool>(), "the second run was over before the kill");
  ExpectHires(l, "run1.json", 3);
  ExpectHires(l, "midrun.json", 2);
}

// --- after the kill: the record is what it was when the process died.

void CheckAfterKill(const Launch& l) {
  ExpectEq(l.after.gameRecord, l.before.gameRecord, "game record across a launch with no run");
}

}  // namespace

std::vector<Session> Sessions() {
  return {
      {"first_launch", "empty data dir, panel, two runs with right and wrong taps", "", nullptr,
       CheckFirstLaunch},
      {"relaunch", "background before the count and mid-run, a run, the list", "", nullptr,
       CheckRelaunch},
      {"collection", "list, detail with switch, single-variant detail, interstitial", "",
       PickApplicants, CheckCollection},
      {"killed", "a run stored, then SIGKILL in the middle of the next", "midrun.json", nullptr,
       CheckKilled},
      {"after_kill", "relaunch after the kill: title and list", "", nullptr, CheckAfterKill},
  };
}

}  // namespace e2e
