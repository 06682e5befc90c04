// main.cpp: deskpick_e2e, the end-to-end runner: one case (one launch and its check) or the
// playthrough (every session in order on one data directory), per profile.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/playthrough.h"

#ifndef PLAYTHROUGH_PROMO_ROOT
// Reads the command line into two option sets and picks the mode. Options shared by both modes are
// collected in the playthrough's set and copied to the case's set only when --case was given; then
// either RunCase or RunPlaythrough supplies the exit status. Bad usage returns 2, which sets it
// apart from a case that failed with 1. The promotion root defined here is a fallback for builds
// that set none, and being relative it depends on the folder the runner is started in.
#define PLAYTHROUGH_PROMO_ROOT "tools/promo_server"
#endif

namespace {

void Usage() {
  std::cerr << "usage: deskpick_e2e --game DESKPICK --work DIR (--case SCRIPT | --scripts DIR)\n"
               "                    [--profile editor|android] [--seed N] [--promo-root DIR]\n"
               "                    [--promo-base URL] [--deadline S]\n"
               "--case plays SCRIPT once on WORK/data and runs the check registered under its\n"
               "name. --scripts plays the playthrough's sessions of DIR in order on WORK/data\n"
               "(emptied first) against an in-process promotion server, checking the record\n"
               "between them.\n";
}

bool ToInt(const std::string& s, int* out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // strtol accepts an empty string as 0 and stops quietly at the "x" of "12x", so both are refused
  // here. The upper bound also keeps the cast to int in range.
  if (s.empty() || *end != '\0' || v < 0 || v > 1000000) return false;
  *out = int(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  e2e::Options o;
  e2e::CaseOptions c;
  o.promoRoot = PLAYTHROUGH_PROMO_ROOT;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    }
    const bool hasValue = i + 1 < argc;
    const std::string value = hasValue ? argv[i + 1] : "";
    // Apart from --help every option takes a value, so one standing last on the line fails before
    // its name is looked at.
    bool ok = hasValue;
    if (!ok) {
    } else if (arg == "--game") {
      o.game = value;
    } else if (arg == "--case") {
      c.script = value;
    } else if (arg == "--promo-base") {
      c.promoBase = value;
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
      // ToInt lets 0 through, which suits a seed but not a deadline.
      ok = ToInt(value, &o.deadlineSeconds) && o.deadlineSeconds > 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << "deskpick_e2e: bad argument " << arg << (hasValue ? " " + value : "") << "\n";
      Usage();
      return 2;
    }
    // Steps over the value just used.
    ++i;
  }
  // The two empty() results are equal when both or neither of --scripts and --case were given;
  // exactly one is required.
  if (o.game.empty() || o.work.empty() || o.scripts.empty() == c.script.empty()) {
    Usage();
    return 2;
  }
  if (!c.script.empty()) {
    // The game is started with the work folder as its current directory, where relative paths
    // would point elsewhere.
    c.game = std::filesystem::absolute(o.game);
    c.script = std::filesystem::absolute(c.script);
    c.work = std::filesystem::absolute(o.work);
    c.profile = o.profile;
    c.deadlineSeconds = o.deadlineSeconds;
    return e2e::RunCase(c);
  }
  // The game runs in each launch's own folder.
  o.game = std::filesystem::absolute(o.game);
  o.scripts = std::filesystem::absolute(o.scripts);
  o.work = std::filesystem::absolute(o.work);
  o.promoRoot = std::filesystem::absolute(o.promoRoot);
  return e2e::RunPlaythrough(o);
}
