// script_test.cpp: the automation script's reading of numbers, comments and files, and the
// way a signal ends a scripted run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/automation.h"
#include "engine/backends/headless/headless_backend.h"
#include "engine/runner/app_runner.h"
#include "tests/support/engine_fixture.h"

namespace {

// Tests the automation script runner on a headless backend, then the start of a whole run and how
// a signal ends one in a child process. Run gives the lines to a new ScriptRunner, whose callback
// advances the world by 1/60 s, counts the frame and returns the time that passed. A status of 0
// means the script went through and 2 that it was refused, with the reason in error. The frame
// count adds up over all the calls within one test.
class Script : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    backend_ = engine::CreateHeadlessBackend({}, world().mixer());
    world().SetBackend(backend_.get());
  }
  void TearDown() override {
    // The world was given a bare pointer to the backend, so it is detached and destroyed while the
    // backend still exists.
    world().SetBackend(nullptr);
    world_.reset();
    backend_.reset();
    EngineTest::TearDown();
  }
  int Run(const std::vector<std::string>& lines, std::string* error = nullptr) {
    engine::ScriptRunner r(world(), *backend_, [this] {
      world().Frame(1.0 / 60);
      ++frames_;
      return 1.0 / 60;
    });
    int status = r.RunLines(lines, "t.txt");
    if (error) *error = r.error();
    return status;
  }
  std::unique_ptr<engine::Backend> backend_;
  long frames_ = 0;
};

TEST_F(Script, NumbersMustBeWholeFiniteAndInRange) {
  for (const char* bad : {"wait 5abc", "wait nan", "wait inf", "wait 1e308", "wait -1", "wait 0x10",
                          "frames -1", "frames 1e10", "frames 2.5", "frames 7x",
                          "frames 99999999999999999999", "touches 2b", "touches -1"}) {
    std::string err;
    // The valid first line puts the bad one second, so the error must begin with the right line
    // number and not just any.
    EXPECT_EQ(Run({"frames 0", bad}, &err), 2) << bad;
    EXPECT_EQ(err.rfind("t.txt:2: ", 0), 0u) << bad << " gave: " << err;
  }
  EXPECT_EQ(Run({"wait 0.5", "frames 3", "wait 0", "frames 0"}), 0);
  // Half a second at 1/60 s a frame is 30, plus the 3 asked for; the zero wait and zero frames add
  // none. The refused commands above share this counter, so they must not have run a frame either.
  EXPECT_EQ(frames_, 30 + 3);
}

TEST_F(Script, HashStartsACommentOnlyAtTheStartOrAfterSpace) {
  auto* root = engine::CreateObject("Root");
  engine::CreateObject("Btn#2", root);
  std::string err;
  EXPECT_EQ(Run({"# a comment", "  # indented", "frames 2 # two", "tap Root/Btn#2"}, &err), 0)
      << err;
  // Two frames from the command and one more that the tap takes.
  EXPECT_EQ(frames_, 3);
  EXPECT_EQ(Run({"frames 2#two"}, &err), 2);
  EXPECT_EQ(Run({"quit#"}, &err), 2) << "a word with a # in it is not a command";
}

TEST_F(Script, TapPathsOfAnyNameReadBackWhole) {
  // Promotion entries are named after their links, which may hold anything.
  auto* root = engine::CreateObject("Root");
  const std::string names[] = {"a # b",  "line\nbreak", " lead",       "trail\t",
                               "#first", "\"q\"",       "back\\slash", "plain#ok"};
  for (const auto& name : names) engine::CreateObject(name, root);
  for (const auto& name : names) {
    // The path is quoted as needed and followed by a comment, so a "#" in the name and the one
    // that starts the note have to be told apart. A line break in the name must be escaped, as a
    // script command is a single line.
    const std::string line = "tap " + engine::ScriptPathArgument("Root/" + name) + "  # note";
    ASSERT_EQ(line.find('\n'), std::string::npos) << name;
    std::string err;
    EXPECT_EQ(Run({line}, &err), 0) << line << ": " << err;
  }
  // A name that reads back as it stands is left without quotes.
  EXPECT_EQ(engine::ScriptPathArgument("Root/plain#ok"), "Root/plain#ok");
  std::string err;
  EXPECT_EQ(Run({"tap \"Root/a # b"}, &err), 2) << "unterminated";
  EXPECT_NE(err.find("bad quoted path"), std::string::npos) << err;
  EXPECT_EQ(Run({"tap \"Root/a # b\" extra"}, &err), 2) << "something after the path";
}

TEST_F(Script, UnknownAndIncompleteCommandsNameTheLine) {
  for (const char* bad : {"jump 3", "wait", "send Obj", "pause maybe", "tap"}) {
    std::string err;
    EXPECT_EQ(Run({"", bad}, &err), 2) << bad;
    EXPECT_EQ(err.rfind("t.txt:2: ", 0), 0u) << err;
  }
}

TEST_F(Script, ScriptAndDumpFilesMustBeUsable) {
  engine::ScriptRunner r(world(), *backend_, [] { return 0.0; });
  EXPECT_EQ(r.Run(dataDir().string()), 2) << "a directory is not a script";
  EXPECT_NE(r.error().find("not a regular file"), std::string::npos) << r.error();
  std::string err;
  // This device can be opened but refuses every write, so checking the open alone would miss the
  // failure.
  EXPECT_EQ(Run({"dump /dev/full"}, &err), 2) << "a dump that cannot be written is an error";
  EXPECT_NE(err.find("cannot write /dev/full"), std::string::npos) << err;
  EXPECT_EQ(Run({"dump " + (dataDir() / "no" / "such" / "d.json").string()}), 2);
  EXPECT_EQ(Run({"dump " + (dataDir() / "d.json").string()}), 0);
}

TEST_F(Script, StopCheckEndsALongWait) {
  engine::ScriptRunner r(world(), *backend_, [this] {
    world().Frame(1.0 / 60);
    return 1.0 / 60;
  });
  long checks = 0;
  // Says stop from the sixth call on. The whole wait would be 86400 * 60 = 5184000 frames, so the
  // check has to be made during it. Stopping counts as success, and the unknown command after it
  // must not be reached, or the status would be 2.
  r.SetStopCheck([&] { return ++checks > 5; });
  EXPECT_EQ(r.RunLines({"wait 86400", "jump"}, "t.txt"), 0) << r.error();
  EXPECT_LT(world().frameCount, 10);
}

TEST(ScriptedRun, UnusableFilesStopItAtTheStart) {
  std::vector<std::vector<std::string>> cases = {
      {"--record", "/no/such/dir/r.txt"},
      {"--log", "/no/such/dir/l.txt"},
      // Opened, but every write fails.
      {"--record", "/dev/full"},
      {"--log", "/dev/full"},
      {"--script", "/tmp"},
      {"--script", "/no/such/script.txt"},
  };
  for (auto args : cases) {
    // Four words go in front, which makes args[4] the option under test in the messages below.
    args.insert(args.begin(), {"deskpick", "--headless", "--data-dir", "/tmp/unused"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    int status = 0;
    auto session = engine::AppInit(int(argv.size()), argv.data(), {}, &status);
    EXPECT_FALSE(session) << args[4];
    EXPECT_EQ(status, 2) << args[4];
    // There is no session after a failed start, and AppQuit has to accept that.
    engine::AppQuit(std::move(session), 0);
  }
}

// A scripted run in a child process: SIGTERM ends it with the final save, status 0.
TEST(ScriptedRun, SigtermEndsItWithTheFinalSave) {
  namespace fs = std::filesystem;
  // The process id keeps runs at the same time apart; a directory left by an earlier process with
  // that id is removed first.
  fs::path dir = fs::temp_directory_path() / ("deskpick-sigterm-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "long.txt") << "wait 86400\n";
  fs::path marker = dir / "started";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    engine::AppDefinition def;
    def.setup = [&](const engine::Options&) {
      // Set without asking for a save, so finding it in the file later shows that the final save
      // took place.
      engine::PlayerPrefs::SetString("unsaved", "kept");
      // Written after the preference is set, so the parent sends its signal only once there is
      // something to save.
      std::ofstream(marker) << "1";
    };
    std::string data = (dir / "data").string(), script = (dir / "long.txt").string();
    // A tiny step: the wait would last hours of frames if the signal were ignored.
    std::vector<std::string> args = {"deskpick", "--headless", "--data-dir", data,
                                     "--script", script,       "--fixed-dt", "0.0001"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // Leaves without running the exit handlers or flushing the stream buffers that the child
    // inherited from the test process.
    _exit(engine::RunApp(int(argv.size()), argv.data(), def));
  }
  // Waits for at most 3000 * 10 ms, about 30 s; the loop for the child's end below has the same
  // limit.
  for (int i = 0; i < 3000 && !fs::exists(marker); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(marker));
  kill(pid, SIGTERM);
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 3000 && !ended; ++i) {
    // With WNOHANG the call returns 0 while the child still runs and its id once it has ended.
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Kills and collects a child that did not stop. This has to come before the ASSERT, which
  // returns from the test and would leave the child running.
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "the scripted run ignored SIGTERM";
  // A child killed by the signal itself would fail here: it has to catch SIGTERM and exit normally
  // with 0.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream in(dir / "data" / "prefs.json");
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("\"unsaved\""), std::string::npos) << ss.str();
  fs::remove_all(dir);
}

}  // namespace
