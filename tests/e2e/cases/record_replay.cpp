// record_replay.cpp: the recording of the case's launch, replayed alone on a fresh data
// directory with the same seed, ends in the state the played session ended in.
#include <fstream>

#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

E2E_CASE(record_replay) {
  const std::string recording = e2e::ReadFile(run.work / "recorded.txt");
  e2e::Expect(recording.find("tap Canvas/GamePanel/SafeArea/Board/Grid/") != std::string::npos,
              "the recording holds no tap on the grid:\n" + recording);
  const auto replay = run.work / "replay.txt";
  std::ofstream(replay) << recording << "dump replayed.json\nquit\n";
  std::filesystem::remove_all(run.data);
  std::filesystem::create_directories(run.data);
  run.Launch("replay_log.txt", {"--script", replay.string()});

  const e2e::Dump played = run.Load("played.json"), replayed = run.Load("replayed.json");
  const auto& a = e2e::ReadJsonFile(run.work / "played.json");
  const auto& b = e2e::ReadJsonFile(run.work / "replayed.json");
  e2e::ExpectEq(b.at("time"), a.at("time"), "end time");
  e2e::ExpectEq(replayed.Component(e2e::kGamePanel, "PanelController"),
                played.Component(e2e::kGamePanel, "PanelController"), "the run's state");
  // Everything else the dump shows, object by object, so a difference names its object.
  e2e::ExpectEq(b.at("objects").size(), a.at("objects").size(), "objects in the dump");
  for (size_t i = 0; i < a.at("objects").size(); ++i)
    e2e::ExpectEq(b["objects"][i], a["objects"][i], "object " + a["objects"][i].value("path", ""));
}
