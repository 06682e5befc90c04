// switches_best.cpp: the sound switches and the best run across a relaunch; the pause and
// End run paths of a run.
#include <fstream>

#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

namespace {

// Checks the dumps left by the case's first launch, then writes a second script, launches the game
// again on the same data directory and checks what carried over. ExpectSwitchesOff is applied to a
// dump of each launch, so the same state is demanded before and after the relaunch. Run picks the
// panel's state out of a dump and returns a reference into it, so the dump has to outlive the
// result.
const nlohmann::json& Run(const e2e::Dump& d) {
  return d.Component(e2e::kGamePanel, "PanelController");
}

// Looks at the switches from three sides: the labels on the title, the flags in SoundManager and
// the volume of its audio source. A label that changed without the sound following it fails here.
void ExpectSwitchesOff(const e2e::Dump& d, const std::string& when) {
  e2e::ExpectEq(d.Text(e2e::kMusicToggle + "/Content/State/Text"), std::string("关"),
                when + ": music switch");
  e2e::ExpectEq(d.Text(e2e::kSoundToggle + "/Content/State/Text"), std::string("关"),
                when + ": sound switch");
  const auto& sm = d.Component("SoundManager", "SoundManager");
  e2e::Expect(!sm.at("musicOn").get<bool>() && !sm.at("soundOn").get<bool>(),
              when + ": the switches are not off: " + sm.dump());
  e2e::ExpectEq(d.Component("SoundManager", "AudioSource").at("volume").get<double>(), 0.0,
                when + ": music volume");
}

}  // namespace

E2E_CASE(switches_best) {
  using e2e::ExpectEq;
  ExpectSwitchesOff(run.Load("title_off.json"), "after the taps");

  const e2e::Dump paused = run.Load("paused.json"), later = run.Load("paused_later.json");
  e2e::Expect(Run(paused).at("paused").get<bool>(), "the pause button did not pause");
  e2e::Expect(paused.Active(e2e::kPauseDialog), "no pause dialog");
  ExpectEq(paused.doc().at("timeScale").get<double>(), 0.0, "time scale while paused");
  // Both dumps come from the same pause, so the two timer values must be exactly equal, with no
  // tolerance.
  ExpectEq(Run(later).at("timer").get<double>(), Run(paused).at("timer").get<double>(),
           "the timer ran while paused");
  const e2e::Dump resumed = run.Load("resumed.json");
  e2e::Expect(!Run(resumed).at("paused").get<bool>() && !resumed.Active(e2e::kPauseDialog),
              "Resume left the run paused");
  // The timer counts down, so running on means a strictly smaller value than in the last paused
  // dump.
  e2e::Expect(Run(resumed).at("timer").get<double>() < Run(later).at("timer").get<double>(),
              "the timer did not run on after Resume");
  const e2e::Dump back = run.Load("back.json");
  ExpectEq(back.scene(), std::string("Main"), "the back button left the run");
  e2e::Expect(Run(back).at("paused").get<bool>(), "the back button did not pause the run");

  const e2e::Dump result = run.Load("result.json");
  ExpectEq(result.Text(e2e::kResultCard + "/ResultText/Text"), std::string("2人录取!"),
           "End run's result");
  e2e::Expect(result.Active(e2e::kNewBest), "no new-best mark for a first best");
  e2e::Expect(!result.Active(e2e::kNoHire), "the no-hire line over hires");
  // Read before the relaunch, because the second launch works on the same data directory.
  ExpectEq(run.ReadRecord().hired.size(), size_t(2), "End run's hires stored");

  // The stream is a temporary that is destroyed at the end of this statement, so the script is
  // flushed and closed before Launch hands it to the game. The script makes a single tap-odd, for
  // one hire, and ends the run through the back button and the pause dialog.
  std::ofstream(run.work / "relaunch.txt")
      << "wait 2.5\ndump title.json\ntap "
      << "Canvas/AnimationPanel/SafeArea/Menu/StartButton"
      << "\nwait 1.6\ntap-odd " << e2e::kGrid << "\nwait 0.2\ntap "
      << "Canvas/GamePanel/SafeArea/Header/BackButton\nwait 0.2\ntap " << e2e::kPauseDialog
      << "/EndButton\nwait 2\ndump result2.json\nquit\n";
  // Passing --script replaces the case's own script, and the separate log name leaves the first
  // launch's log.txt in place.
  run.Launch("log_relaunch.txt", {"--script", (run.work / "relaunch.txt").string()});
  const e2e::Dump title = run.Load("title.json");
  ExpectSwitchesOff(title, "after the relaunch");
  ExpectEq(title.Text(e2e::kTitleBest), std::string("最佳纪录 2 人"), "best run after relaunch");
  const e2e::Dump result2 = run.Load("result2.json");
  ExpectEq(result2.Text(e2e::kResultCard + "/ResultText/Text"), std::string("1人录取!"),
           "the second launch's run");
  // One hire is below the stored best of two, so the mark must be absent.
  e2e::Expect(!result2.Active(e2e::kNewBest), "a new-best mark for a run below the best");
  // Sound effects off: the whole launch plays none (the music plays, silent).
  for (const auto& play : result2.doc().at("audioPlays"))
    e2e::Expect(play.at("clip").get<std::string>().rfind("bgm", 0) == 0,
                "an effect played with effects off: " + play.dump());
}
