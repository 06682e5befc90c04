// playthrough.h: the sessions of a playthrough, the checks shared by every launch, and the
// runner that plays them in order on one data directory.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/harness/dump.h"
#include "tests/e2e/harness/paths.h"
#include "tests/e2e/harness/promo_host.h"
#include "tests/e2e/harness/record.h"

namespace e2e {

struct Options {
  std::filesystem::path game;       // the deskpick binary
  std::string profile = "editor";   // editor or android
  std::filesystem::path scripts;    // the session scripts
  std::filesystem::path work;       // emptied first; holds data/ and one folder per session
  std::filesystem::path promoRoot;  // the promotion server's fixtures (JSON/, images/)
  int seed = 7;                     // of the first session; later ones add their index
  int deadlineSeconds = 120;        // per launch, against hangs only
};

// What one launch left behind, for the checks.
struct Launch {
  const Options& opts;
  int index = 0;                 // 1 for the first launch
  std::filesystem::path dir;     // its dumps and log
  Record before, after;          // the data directory before and after it
  std::vector<std::string> log;  // "LEVEL\tmessage" lines
  PromoHost::Counts served;      // what the promotion server answered during it

  bool android() const { return opts.profile == "android"; }
  Dump Load(const std::string& dump) const { return Dump(dir / dump); }
  bool HasDump(const std::string& dump) const { return std::filesystem::exists(dir / dump); }
};

struct Session {
  std::string name;  // <scripts>/<name>.txt
  std::string what;  // one line for the report
  // Set: the runner SIGKILLs the game as soon as this dump is written whole.
  std::string killAfterDump;
  // Values for ${NAME} in the script, taken from the record before the launch.
  std::function<std::map<std::string, std::string>(const Record&)> values;
  std::function<void(const Launch&)> check;
};

std::vector<Session> Sessions();

// Each line starts one of the log's lines, in this order (others may come between).
void ExpectInOrder(const std::vector<std::string>& log, const std::vector<std::string>& starts,
                   const std::string& what);
int CountLines(const std::vector<std::string>& log, const std::string& line);
// The "h / t" counts of a hired-count text.
std::pair<int, int> HiredCount(const std::string& text);

// Checks every launch gets: its log, the promotion panel, the stored record against the runs
// it played, the title's and the list's view of the record.
void CheckLaunch(const Launch& l, const Session& s);

// The script with ${NAME} replaced and "android: " / "editor: " lines kept for their profile.
std::string ExpandScript(const std::string& text, const std::map<std::string, std::string>& values,
                         const std::string& profile);

// Plays every session; prints one line per session; returns the exit status.
int RunPlaythrough(const Options& opts);

}  // namespace e2e
