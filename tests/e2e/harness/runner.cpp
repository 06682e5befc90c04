// runner.cpp: plays the sessions in order on one data directory, each a launch of the game,
// and stops at the first launch whose checks fail.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"
#include "tests/e2e/harness/process.h"

namespace e2e {

namespace fs = std::filesystem;

std::string ExpandScript(const std::string& text, const std::map<std::string, std::string>& values,
                         const std::string& profile) {
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line)) {
    for (const char* p : {"android", "editor"}) {
      const std::string prefix = std::string(p) + ": ";
      // A line for the other profile becomes empty instead of being removed, so line numbers in
      // the expanded script still match the source script.
      if (line.rfind(prefix, 0) == 0) line = profile == p ? line.substr(prefix.size()) : "";
    }
    // For "tap ${ONE}" with ONE = "a1", at is 4 and end is 9, so six characters are replaced and
    // the line reads "tap a1". The search resumes at 6, behind the inserted value, so a "${"
    // inside a value is not expanded again.
    for (size_t at = line.find("${"); at != std::string::npos; at = line.find("${", at)) {
      const size_t end = line.find('}', at);
      Expect(end != std::string::npos, "unclosed ${ in: " + line);
      const std::string key = line.substr(at + 2, end - at - 2);
      auto it = values.find(key);
      Expect(it != values.end(), "no value for ${" + key + "}");
      line.replace(at, end - at + 1, it->second);
      at += it->second.size();
    }
    out += line + "\n";
  }
  return out;
}

namespace {

// A file that cannot be opened gives an empty list, not a failure; it is left to the log checks to
// notice.
std::vector<std::string> ReadLines(const fs::path& p) {
  std::vector<std::string> lines;
  std::ifstream in(p);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A dump is complete once it parses: the game writes it in one go, the runner may look early.
bool DumpWritten(const fs::path& p) {
  std::ifstream in(p);
  if (!in) return false;
  // accept() reports broken JSON by returning false instead of throwing, so a half-written dump
  // just means another poll.
  return nlohmann::json::accept(in);
}

// Plays one launch and fills `l` for CheckLaunch. The data directory is shared by all launches and
// carries the game's state from one to the next, while l.dir belongs to this launch alone.
void RunLaunch(const Options& o, PromoHost& promo, const Session& s, Launch& l) {
  fs::create_directories(l.dir);
  const fs::path data = o.work / "data";
  // Must be read before the game starts, both as the baseline for the checks and because the
  // session's script values are chosen from it.
  l.before = ReadRecord(data, l.android());
  const auto values = s.values ? s.values(l.before) : std::map<std::string, std::string>{};
  const fs::path script = l.dir / (s.name + ".txt");
  {
    // The block closes the stream, so the script is completely on disk before the game opens it.
    std::ofstream out(script);
    out << ExpandScript(ReadFile(o.scripts / (s.name + ".txt")), values, o.profile);
  }

  // Each launch gets its own repeatable seed: with the default 7, launch 1 runs with 7 and launch
  // 3 with 9.
  const std::vector<std::string> args = {o.game.string(), "--headless",
                                         "--platform",    o.profile,
                                         "--language",    "zh-Hans",
                                         "--data-dir",    data.string(),
                                         "--seed",        std::to_string(o.seed + l.index - 1),
                                         "--promo-base",  promo.base(),
                                         "--script",      script.string(),
                                         "--log",         (l.dir / "log.txt").string()};
  // The host's counts run on through the whole playthrough; this snapshot is subtracted after the
  // launch.
  const PromoHost::Counts served = promo.counts();
  GameProcess game;
  std::string error;
  Expect(game.Start(args, l.dir, l.dir / "output.txt", &error), "cannot start the game: " + error);

  const std::chrono::seconds deadline(o.deadlineSeconds);
  if (s.killAfterDump.empty()) {
    const auto end = game.Wait(nullptr, deadline);
    Expect(end.outcome != GameProcess::Outcome::Deadline, "the game hung; killed");
    // The outcome is checked before the code, because `code` is a signal number for Signalled and
    // an exit status only for Exited.
    Expect(end.outcome == GameProcess::Outcome::Exited,
           "the game died of signal " + std::to_string(end.code));
    ExpectEq(end.code, 0, "exit status (see output.txt)");
  } else {
    const fs::path mark = l.dir / s.killAfterDump;
    const auto end = game.Wait([&] { return DumpWritten(mark); }, deadline);
    Expect(end.outcome == GameProcess::Outcome::Condition,
           "the game ended or hung before writing " + s.killAfterDump);
    // Wait returned with the game still running. Kill also reaps it, so nothing writes to the data
    // directory any more when the record is read below.
    game.Kill();
  }

  // What the server answered during this launch alone.
  const PromoHost::Counts now = promo.counts();
  l.served = now;
  l.served.feed -= served.feed;
  l.served.panel -= served.panel;
  l.served.images -= served.images;
  // Failures are only ever appended, so cutting off as many as there were before leaves this
  // launch's: 2 before and 3 now keeps the third. lastPanelTarget is not reset and can stem from
  // an earlier launch if this one asked for no panel.
  l.served.failures.erase(l.served.failures.begin(),
                          l.served.failures.begin() + long(served.failures.size()));
  l.log = ReadLines(l.dir / "log.txt");
  l.after = ReadRecord(data, l.android());
}

}  // namespace

int RunPlaythrough(const Options& o) {
  // Deletes everything under the work folder, so it must not point at anything worth keeping. The
  // first session relies on finding no earlier data.
  fs::remove_all(o.work);
  fs::create_directories(o.work / "data");
  // Lives until this function returns, so every launch sees the same port; its destructor stops
  // the server on each return path.
  PromoHost promo(o.promoRoot);
  std::string error;
  if (!promo.Start(&error)) {
    std::cerr << "playthrough: promotion server: " << error << "\n";
    return 1;
  }
  std::cout << "playthrough (" << o.profile << "): promotion server at " << promo.base() << "\n";

  const auto sessions = Sessions();
  int index = 0;
  for (const auto& s : sessions) {
    ++index;
    // The values follow the order of Launch's fields, so a field added there must be matched here.
    // The index keeps the folders in playing order, as in "1_first_launch".
    Launch l{o, index, o.work / (std::to_string(index) + "_" + s.name), {}, {}, {}, {}};
    const auto start = std::chrono::steady_clock::now();
    try {
      RunLaunch(o, promo, s, l);
      CheckLaunch(l, s);
    } catch (const CheckFailure& e) {
      std::cout << "playthrough (" << o.profile << ") launch " << index << " " << s.name
                << ": FAILED: " << e.what() << "\n  files: " << l.dir.string() << "\n";
      // Later sessions build on the record this one leaves, so going on after a failure would tell
      // nothing reliable.
      return 1;
    } catch (const std::exception& e) {
      std::cout << "playthrough (" << o.profile << ") launch " << index << " " << s.name
                << ": FAILED reading its results: " << e.what() << "\n  files: " << l.dir.string()
                << "\n";
      return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("  launch %d %-13s passed in %5.1f s: %s; %zu hired\n", index, s.name.c_str(),
                seconds, s.what.c_str(), l.after.hired.size());
    // Shows the result at once, even when stdout is a pipe, instead of after the launches still to
    // come.
    std::fflush(stdout);
  }
  std::cout << "playthrough (" << o.profile << "): passed\n";
  return 0;
}

}  // namespace e2e
