// options_test.cpp: the command line, as a table of argument lists and what they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/automation.h"
#include "engine/runner/options.h"

namespace {

// Puts a program name first, as a real command line has, so the tests list only the options. The
// pointers in argv lead into args, so they are collected after the insertion, which may move the
// strings. On failure the result is empty and err holds the message.
std::optional<engine::Options> Parse(std::vector<std::string> args, std::string* err) {
  args.insert(args.begin(), "deskpick");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return engine::ParseOptions(int(argv.size()), argv.data(), err);
}

TEST(CommandLine, AcceptsWhatItShould) {
  std::string err;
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
  // This is 2^64 - 1, the largest seed a 64-bit unsigned number can hold, so it must not pass
  // through a signed or floating-point type.
  EXPECT_EQ(*o->seed, 18446744073709551615ull);
  EXPECT_DOUBLE_EQ(o->fixedDt, 0.3333);
  // Joined in this order the three values give "srl", so one comparison also catches values stored
  // in each other's place.
  EXPECT_EQ(o->script + o->record + o->log, "srl");

  // With no arguments the size falls back to 640 × 1136 and the seed stays unset, which callers
  // can tell apart from a seed of 0.
  auto d = Parse({}, &err);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->width, 640);
  EXPECT_EQ(d->height, 1136);
  EXPECT_FALSE(d->seed);
  EXPECT_TRUE(Parse({"--help"}, &err)->help);
  // The safe area is checked against the screen, whichever comes first.
  EXPECT_TRUE(Parse({"--safe-area", "0,0,720,1280", "--screen", "720x1280"}, &err)) << err;
}

// Many rows sit just past a limit. The seed ending in 616 is one more than 64 bits hold, and a
// fixed step of 0.34 is refused where 0.3333 is accepted above. A safe area is x, y, width and
// height, and its far edge counts: 0,100,100,1100 ends at 100 + 1100 = 1200, below the 1136
// screen. An option followed by another option has no value and must not swallow it.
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
    std::string err;
    std::string shown;
    for (auto& a : c.args) shown += a + " ";
    EXPECT_FALSE(Parse(c.args, &err)) << shown;
    // Only part of the message is compared, so its wording may grow as long as it still names the
    // option at fault.
    EXPECT_NE(err.find(c.error), std::string::npos) << shown << "gave: " << err;
  }
}

TEST(CommandLine, HelpListsEveryScriptCommand) {
  std::string usage = engine::Usage();
  // The expected text is the command's name, then a space and its arguments if it has any. A
  // command added to the table without a matching line in the usage text fails here.
  for (const auto& c : engine::ScriptCommands())
    EXPECT_NE(usage.find(std::string(c.name) + (*c.args ? " " : "") + c.args), std::string::npos)
        << c.name;
  for (const char* opt : {"--headless", "--data-dir", "--fixed-dt", "--safe-area", "--record"})
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

}  // namespace
