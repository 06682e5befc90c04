// main.cpp: deskpick_playthrough, full sessions of the game binary as one test per profile.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/playthrough/playthrough.h"

#ifndef PLAYTHROUGH_PROMO_ROOT
// Turns the command line into playthrough::Options and hands them to RunPlaythrough, whose result
// becomes the exit code. Each option takes the argument after it as its value, and a bad or
// missing one prints the usage and exits with 2. The promotion root starts from this macro, which
// the build may define, and --promo-root overrides it.
#define PLAYTHROUGH_PROMO_ROOT "tools/promo_server"
#endif

namespace {

void Usage() {
  std::cerr << "usage: deskpick_playthrough --game DESKPICK --scripts DIR --work DIR\n"
               "                            [--profile editor|android] [--seed N]\n"
               "                            [--promo-root DIR] [--deadline S]\n"
               "Plays the sessions of DIR in order on the data directory WORK/data (emptied\n"
               "first) against an in-process promotion server, checking the record between "
               "them.\n";
}

// Accepts whole numbers from 0 to 1000000 and leaves *out alone on failure. "12x" fails because
// end stops at the x; an empty string needs its own test, since end then points at the terminator.
bool ToInt(const std::string& s, int* out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v < 0 || v > 1000000) return false;
  *out = int(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  playthrough::Options o;
  o.promoRoot = PLAYTHROUGH_PROMO_ROOT;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    }
    const bool hasValue = i + 1 < argc;
    const std::string value = hasValue ? argv[i + 1] : "";
    bool ok = hasValue;
    if (!ok) {
    } else if (arg == "--game") {
      o.game = value;
    } else if (arg == "--scripts") {
      o.scripts = value;
    } else if (arg == "--work") {
      o.work = value;
    } else if (arg == "--promo-root") {
      o.promoRoot = value;
    } else if (arg == "--profile") {
      o.profile = value;
      ok = value == "editor" || value == "android";
    } else if (arg == "--seed") {
      ok = ToInt(value, &o.seed);
    } else if (arg == "--deadline") {
      // ToInt lets 0 through, so the deadline needs this further check.
      ok = ToInt(value, &o.deadlineSeconds) && o.deadlineSeconds > 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << "deskpick_playthrough: bad argument " << arg << (hasValue ? " " + value : "")
                << "\n";
      Usage();
      return 2;
    }
    ++i;
  }
  // Only these three are required. Testing here keeps empty paths from reaching absolute below.
  if (o.game.empty() || o.scripts.empty() || o.work.empty()) {
    Usage();
    return 2;
  }
  // The game runs in each launch's own folder.
  o.game = std::filesystem::absolute(o.game);
  o.scripts = std::filesystem::absolute(o.scripts);
  o.work = std::filesystem::absolute(o.work);
  o.promoRoot = std::filesystem::absolute(o.promoRoot);
  return playthrough::RunPlaythrough(o);
}
