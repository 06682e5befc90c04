// cases.cpp: plays one case's script through the game and runs its registered check.
#include "tests/e2e/harness/cases.h"

#include <fstream>
#include <iostream>
#include <map>
#include <regex>

#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/process.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

// Turns a script into a pass or a failure. Checks enter a map through RegisterCase while static
// objects are initialised; the map is a function-local static, so it exists by the first
// registration whatever the order of the source files. RunCase prepares the work directory, builds
// a CaseRun, launches the game, then finds the check by the script's stem and hands it the same
// CaseRun, which can launch again. Failures travel up as exceptions, and RunCase turns them into
// exit status 1.
std::map<std::string, CaseCheck>& Registry() {
  static std::map<std::string, CaseCheck> checks;
  return checks;
}

// A file that cannot be opened gives an empty list, not an error, which is why Log tests for
// existence first.
std::vector<std::string> ReadLines(const fs::path& p) {
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

bool RegisterCase(const std::string& name, CaseCheck check) {
  // With a duplicate name emplace keeps the first check and returns false.
  return Registry().emplace(name, std::move(check)).second;
}

// opts is kept as a reference, so the CaseOptions must outlive this object; the paths and the name
// are copies.
CaseRun::CaseRun(const CaseOptions& o)
    : opts(o), work(o.work), data(o.work / "data"), name(o.script.stem().string()) {
  const std::string tag = "# expect-error ";
  for (const auto& line : ReadLines(o.script))
    if (line.rfind(tag, 0) == 0) expected.push_back(line.substr(tag.size()));
}

std::vector<std::string> CaseRun::Log(const std::string& file) const {
  Expect(fs::exists(work / file), "no log " + file + " written");
  return ReadLines(work / file);
}

fs::path CaseRun::SaveFile() const {
  return android() ? data / "android" / "files" / "xplayerprefs.sav" : data / "xplayerprefs.sav";
}

void CaseRun::Launch(const std::string& log, const std::vector<std::string>& extra) const {
  std::vector<std::string> args = {opts.game.string(), "--headless",  "--platform", opts.profile,
                                   "--data-dir",       data.string(), "--seed",     "7"};
  bool ownScript = false, ownLanguage = false;
  // Only a whole argument counts: "--script" is recognised, "--script=x" is not.
  for (const auto& a : extra) {
    ownScript = ownScript || a == "--script";
    ownLanguage = ownLanguage || a == "--language";
  }
  if (!ownScript) args.insert(args.end(), {"--script", opts.script.string()});
  // The game's own texts whatever the machine's locale, unless the case names a language.
  if (!ownLanguage) args.insert(args.end(), {"--language", "zh-Hans"});
  args.insert(args.end(), {"--log", (work / log).string(), "--promo-base", opts.promoBase});
  args.insert(args.end(), extra.begin(), extra.end());

  GameProcess game;
  std::string error;
  // Each log gets its own output file: log.txt gives log.output.txt, so a relaunch under another
  // log name does not overwrite it.
  const fs::path out = work / (fs::path(log).stem().string() + ".output.txt");
  Expect(game.Start(args, work, out, &error), "cannot start the game: " + error);
  const auto end = game.Wait(nullptr, std::chrono::seconds(opts.deadlineSeconds));
  // Tested before the Exited check, or a hang would be reported as a death by signal.
  Expect(end.outcome != GameProcess::Outcome::Deadline, log + ": the game hung; killed");
  Expect(end.outcome == GameProcess::Outcome::Exited,
         log + ": the game died of signal " + std::to_string(end.code));
  ExpectEq(end.code, 0, log + ": exit status (see " + out.filename().string() + ")");

  std::vector<std::regex> allowed;
  for (const auto& re : expected) allowed.emplace_back(re);
  for (const auto& line : Log(log)) {
    // Only lines that begin with "error" are judged. One matching pattern anywhere in the line is
    // enough, and a pattern that matches nothing is no failure.
    if (line.rfind("error", 0) != 0) continue;
    bool ok = false;
    for (const auto& re : allowed) ok = ok || std::regex_search(line, re);
    Expect(ok, log + ": unexpected log line: " + line);
  }
}

int RunCase(const CaseOptions& o) {
  const std::string name = o.script.stem().string();
  const std::string head = name + " (" + o.profile + ")";
  try {
    // Emptied first, so that dumps of an earlier run cannot satisfy this one's checks. The data
    // directory must exist before the prefs are copied into it, and both steps come before the
    // launch.
    fs::remove_all(o.work);
    fs::create_directories(o.work / "data");
    const fs::path prefs = o.script.parent_path() / (name + ".prefs.json");
    if (fs::exists(prefs)) fs::copy_file(prefs, o.work / "data" / "prefs.json");
    CaseRun run(o);
    // Every case's session is recorded too: a failure comes with its replay.
    run.Launch("log.txt", {"--record", (o.work / "recorded.txt").string()});
    auto it = Registry().find(name);
    // A script without a registered check passes on Launch's own tests alone.
    if (it != Registry().end()) it->second(run);
  } catch (const CheckFailure& e) {
    std::cout << head << ": FAILED: " << e.what() << "\n  files: " << o.work.string() << "\n";
    return 1;
  } catch (const std::exception& e) {
    // Errors other than a failed expectation end up here, such as a missing JSON key, a filesystem
    // error or a malformed expect-error pattern.
    std::cout << head << ": FAILED reading its results: " << e.what()
              << "\n  files: " << o.work.string() << "\n";
    return 1;
  }
  std::cout << head << ": passed\n";
  return 0;
}

}  // namespace e2e
