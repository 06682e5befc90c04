// cases.h: one-launch end-to-end cases. tests/e2e/NAME.txt is played by the game once; the
// check registered as NAME (tests/e2e/cases/NAME.cpp, optional) then reads what it left.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/harness/dump.h"
#include "tests/e2e/harness/record.h"

namespace e2e {

struct CaseOptions {
  std::filesystem::path game;    // the deskpick binary
  std::filesystem::path script;  // NAME.txt; NAME.prefs.json next to it seeds prefs.json
  std::string profile = "editor";
  std::filesystem::path work;  // emptied first; the game runs here, data in work/data
  // Runs stay on loopback: a closed local port unless a server is given.
  std::string promoBase = "http://127.0.0.1:1";
  int deadlineSeconds = 120;  // per launch, against hangs only
};

class CaseRun {
 public:
  explicit CaseRun(const CaseOptions& o);

  const CaseOptions& opts;
  const std::filesystem::path work, data;
  std::string name;                   // the script's name without .txt
  std::vector<std::string> expected;  // its "# expect-error REGEX" lines

  bool android() const { return opts.profile == "android"; }
  // A launch with the case's options, in zh-Hans unless `extra` names a --language:
  // `--log work/<log>` and `extra` appended; a script in `extra` replaces the case's own.
  // Fails on a non-zero exit, no log, or an error line of the log that no expect-error line
  // matches.
  void Launch(const std::string& log, const std::vector<std::string>& extra = {}) const;
  std::vector<std::string> Log(const std::string& file = "log.txt") const;
  Dump Load(const std::string& dump) const { return Dump(work / dump); }
  Record ReadRecord() const { return e2e::ReadRecord(data, android()); }
  std::filesystem::path SaveFile() const;
};

using CaseCheck = std::function<void(const CaseRun&)>;
bool RegisterCase(const std::string& name, CaseCheck check);
// Runs the case and its check; prints one line; returns the exit status.
int RunCase(const CaseOptions& o);

}  // namespace e2e

// E2E_CASE(name) { ... }: the check of tests/e2e/name.txt, given `const e2e::CaseRun& run`.
#define E2E_CASE(name)                                       \
  static void E2eCheck_##name(const e2e::CaseRun& run);      \
  [[maybe_unused]] static const bool e2e_registered_##name = \
      e2e::RegisterCase(#name, E2eCheck_##name);             \
  static void E2eCheck_##name(const e2e::CaseRun& run)
