// options_test.cpp: the command line, as a table of argument lists and what they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdlib>
#include <optional>

#include "engine/automation.h"
#include "engine/runner/app_runner.h"
#include "engine/runner/options.h"

namespace {

// Runs argument lists through the command-line parser and compares the options or the error text
// that come back. Parse puts a program name in front before it takes any pointers, since inserting
// moves the strings, and it owns those strings for the length of the call. Fixed tables hold the
// good and bad input, while other tests walk the engine's own option and script command tables, so
// new entries are checked too. The data directory tests change the environment through EnvVar,
// which restores it at the end of each scope.
std::optional<engine::Options> Parse(std::vector<std::string> args, std::string* err) {
  args.insert(args.begin(), "deskpick");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return engine::ParseOptions(int(argv.size()), argv.data(), err);
}

TEST(CommandLine, AcceptsWhatItShould) {
  std::string err;
  // Several values sit near a limit: the seed is 2^64 - 1, the largest that fits, and a step of
  // 0.3333 is allowed where 0.34 is refused. The safe area is x, y, width, height, so it ends at
  // 40 + 1200 = 1240, inside the 1280 high screen.
  auto o = Parse({"--headless",
                  "--data-dir",
                  "d",
                  "--assets",
                  "a",
                  "--platform",
                  "android",
                  "--language",
                  "ja",
                  "--screen",
                  "720x1280",
                  "--safe-area",
                  "0,40,720,1200",
                  "--seed",
                  "18446744073709551615",
                  "--offline",
                  "--promo-base",
                  "http://127.0.0.1:1",
                  "--fixed-dt",
                  "0.3333",
                  "--script",
                  "s",
                  "--record",
                  "r",
                  "--log",
                  "l",
                  "--debug-overlay"},
                 &err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless && o->offline && o->debugOverlay && !o->help);
  EXPECT_EQ(o->dataDir, "d");
  EXPECT_EQ(o->platform, "android");
  EXPECT_EQ(o->width, 720);
  EXPECT_EQ(o->height, 1280);
  EXPECT_EQ(*o->seed, 18446744073709551615ull);
  EXPECT_DOUBLE_EQ(o->fixedDt, 0.3333);
  // Each option got its own letter, so one comparison shows that none of the three landed in
  // another's field.
  EXPECT_EQ(o->script + o->record + o->log, "srl");

  auto d = Parse({}, &err);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->width, 640);
  EXPECT_EQ(d->height, 1136);
  // Without the option the seed is absent, which is not the same as a seed of 0.
  EXPECT_FALSE(d->seed);
  EXPECT_TRUE(Parse({"--help"}, &err)->help);
  // The safe area is checked against the screen, whichever comes first.
  EXPECT_TRUE(Parse({"--safe-area", "0,0,720,1280", "--screen", "720x1280"}, &err)) << err;
}

// Malformed values and values out of range are refused alike. The seed 18446744073709551616 is one
// too large, and 0.00009 and 0.34 lie on either side of the allowed steps. A well-formed safe area
// that leaves the screen gets its own message: 100 + 1100 = 1200 is more than 1136. A separate
// word starting with "--" is not taken as a value, so the option before it counts as lacking one.
TEST(CommandLine, RefusesBadInputNamingIt) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // part of the message
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--data-dir"}, "--data-dir needs a value"},
      {{"--data-dir", "--offline"}, "--data-dir needs a value"},
      {{"--script", "--headless"}, "--script needs a value"},
      {{"--platform", "symbian"}, "unknown platform 'symbian'"},
      {{"--screen", "640"}, "bad --screen"},
      {{"--screen", "640x1136x"}, "bad --screen"},
      {{"--screen", "99999999999x100"}, "bad --screen"},
      {{"--screen", "8x8"}, "bad --screen"},
      {{"--seed", "-1"}, "bad --seed '-1'"},
      {{"--seed", "18446744073709551616"}, "bad --seed"},
      {{"--seed", "12ab"}, "bad --seed"},
      {{"--seed", ""}, "bad --seed"},
      {{"--fixed-dt", "0"}, "bad --fixed-dt"},
      {{"--fixed-dt", "1e-300"}, "bad --fixed-dt"},
      {{"--fixed-dt", "0.00009"}, "bad --fixed-dt"},
      {{"--fixed-dt=0"}, "bad --fixed-dt"},
      {{"--headless=yes"}, "option --headless takes no value"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--fixed-dt", "0.34"}, "bad --fixed-dt"},
      {{"--fixed-dt", "nan"}, "bad --fixed-dt"},
      {{"--fixed-dt", "1e-400x"}, "bad --fixed-dt"},
      {{"--safe-area", "0,0,nan,100"}, "bad --safe-area"},
      {{"--safe-area", "0,0,inf,100"}, "bad --safe-area"},
      {{"--safe-area", "0,0,100"}, "bad --safe-area"},
      {{"--safe-area", "0,0,100,0"}, "bad --safe-area"},
      {{"--safe-area", "0,0,641,100"}, "not inside the 640x1136 screen"},
      {{"--safe-area", "-1,0,100,100"}, "not inside"},
      {{"--safe-area", "0,100,100,1100"}, "not inside"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so a message left by an earlier one cannot satisfy the check.
    std::string err;
    std::string shown;
    for (auto& a : c.args) shown += a + " ";
    EXPECT_FALSE(Parse(c.args, &err)) << shown;
    EXPECT_NE(err.find(c.error), std::string::npos) << shown << "gave: " << err;
  }
}

TEST(CommandLine, EveryValueOptionTakesBothSpellings) {
  // A value that itself starts with "--" only fits the joined spelling.
  const std::string value = "--x";
  for (const auto& option : engine::OptionTable()) {
    // An option without a value name is a plain flag and has to parse on its own.
    if (!option.value) {
      std::string err;
      EXPECT_TRUE(Parse({option.name}, &err)) << option.name << ": " << err;
      continue;
    }
    // Options that check their value need a sample they accept, so a new one of that kind needs an
    // entry here. The rest get "v=1", whose own "=" shows that the joined form is split at the
    // first "=" only.
    const std::string sample = std::string(option.name) == "--screen"      ? "320x480"
                               : std::string(option.name) == "--safe-area" ? "0,0,10,10"
                               : std::string(option.name) == "--seed"      ? "7"
                               : std::string(option.name) == "--fixed-dt"  ? "0.25"
                               : std::string(option.name) == "--platform"  ? "web"
                                                                           : "v=1";
    std::string err1, err2;
    auto split = Parse({option.name, sample}, &err1);
    auto joined = Parse({std::string(option.name) + "=" + sample}, &err2);
    ASSERT_TRUE(split) << option.name << ": " << err1;
    ASSERT_TRUE(joined) << option.name << ": " << err2;
    // Only one option is given per parse, so comparing all the text fields run together is enough
    // to find a difference.
    EXPECT_EQ(split->dataDir + split->assetsDir + split->language + split->promoBase +
                  split->script + split->record + split->log + split->platform,
              joined->dataDir + joined->assetsDir + joined->language + joined->promoBase +
                  joined->script + joined->record + joined->log + joined->platform)
        << option.name;
    // Packs both sizes into one number: 320x480 gives 3200480.
    EXPECT_EQ(split->width * 10000 + split->height, joined->width * 10000 + joined->height);
    EXPECT_EQ(split->seed, joined->seed);
    EXPECT_EQ(split->safeArea, joined->safeArea);
    EXPECT_DOUBLE_EQ(split->fixedDt, joined->fixedDt);
  }
  std::string err;
  EXPECT_EQ(Parse({"--data-dir=--x"}, &err)->dataDir, value);
  // A joined option with nothing after the "=" has an empty value, whereas a bare --data-dir at
  // the end is an error.
  EXPECT_EQ(Parse({"--data-dir="}, &err)->dataDir, "");
  EXPECT_TRUE(Parse({"-h"}, &err)->help);
  EXPECT_TRUE(Parse({"--version"}, &err)->version);
}

TEST(CommandLine, HelpIsTheAppsAndListsEveryOptionAndScriptCommand) {
  std::string usage = engine::Usage("blinker", "A test app.");
  // Searching backwards from position 0 can match only at the very start, so this tests how the
  // text begins.
  EXPECT_EQ(usage.rfind("usage: blinker [options]\nA test app.\n", 0), 0u) << usage;
  EXPECT_NE(usage.find("$XDG_DATA_HOME/blinker"), std::string::npos);
  EXPECT_EQ(usage.find("deskpick"), std::string::npos);
  // A command without arguments has an empty args string, while a flag in the option table has a
  // null value, hence the two different tests for the space.
  for (const auto& c : engine::ScriptCommands())
    EXPECT_NE(usage.find(std::string(c.name) + (*c.args ? " " : "") + c.args), std::string::npos)
        << c.name;
  for (const auto& option : engine::OptionTable())
    EXPECT_NE(usage.find(std::string("  ") + option.name + (option.value ? " " : "") +
                         (option.value ? option.value : "")),
              std::string::npos)
        << option.name;
}

// Sets or clears an environment variable for one scope.
class EnvVar {
 public:
  // A null value clears the variable. The old value is copied before the change, since getenv's
  // pointer may not survive it, and old_ stays empty if the variable was not set.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Kept as a pointer, not a copy, so the name must outlive the object; the string literals used
  // here do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataDirectory, IsTheAppsOwnAndNeverTheCurrentDirectory) {
  {
    // An absolute base directory gets just the app's name added, without the .local/share that the
    // fallback from HOME puts in between.
    EnvVar xdg("XDG_DATA_HOME", "/x/data");
    EXPECT_EQ(engine::DefaultDataDir("blinker"), "/x/data/blinker");
  }
  {
    EnvVar xdg("XDG_DATA_HOME", "relative");  // not a base directory: ignored
    EnvVar home("HOME", "/home/h");
    EXPECT_EQ(engine::DefaultDataDir("blinker"), "/home/h/.local/share/blinker");
  }
  {
    // No HOME: the user database's home, as a login shell would set it.
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EnvVar home("HOME", nullptr);
    const std::string dir = engine::DefaultDataDir("blinker");
    ASSERT_FALSE(dir.empty());
    // The home directory depends on the machine running the test, so only the shape is checked: an
    // absolute path with the usual ending.
    EXPECT_EQ(dir.front(), '/');
    EXPECT_TRUE(dir.ends_with("/.local/share/blinker")) << dir;
  }
}

}  // namespace
