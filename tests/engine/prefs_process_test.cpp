// prefs_process_test.cpp: the preference store shared by processes: one writer per data
// directory, temporary files that never collide, and copies killed while they save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/prefs.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using PrefsProcesses = testsupport::EngineTest;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Burns a seeded amount of time without reading a clock.
void Spin(long n) {
  volatile long sink = 0;
  for (long k = 0; k < n; ++k) sink = sink + 1;
}

int ExitCode(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(PrefsProcesses, ASecondCopyOnTheSameDirectoryIsToldAndNeverWrites) {
  const fs::path dir = dataDir() / "shared";
  ASSERT_TRUE(engine::PlayerPrefs::Open(dir.string()));
  engine::PlayerPrefs::SetString("owner", "first");
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  pid_t pid = ::fork();
  if (pid == 0) {
    engine::PlayerPrefs::Open("");  // as a new process: holds nothing
    std::string error;
    bool got = engine::PlayerPrefs::Open(dir.string(), &error);
    bool reads = engine::PlayerPrefs::GetString("owner") == "first";
    engine::PlayerPrefs::SetString("owner", "second");
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Close();
    bool told = error.find(dir.string()) != std::string::npos &&
                error.find("in use by another copy") != std::string::npos;
    ::_exit(got ? 1 : !reads ? 2 : !told ? 3 : 0);
  }
  EXPECT_EQ(ExitCode(pid), 0);
  EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"owner":"first"})");
  // Once the first copy lets go, another one may take the directory.
  engine::PlayerPrefs::Close();
  pid = ::fork();
  if (pid == 0) ::_exit(engine::PlayerPrefs::Open(dir.string()) ? 0 : 1);
  EXPECT_EQ(ExitCode(pid), 0);
}

// With one temporary name for every writer, one writer's rename could move the other's
// half-written file into place.
TEST_F(PrefsProcesses, ConcurrentWritersNeverPublishAHalfWrittenFile) {
  const std::string file = (dataDir() / "shared.json").string();
  const std::string a(300000, 'a'), b(200000, 'b');
  ASSERT_TRUE(engine::AtomicWriteFile(file, a));
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    if (writers[w] == 0)
      for (;;) engine::AtomicWriteFile(file, w == 0 ? a : b);
  }
  int torn = 0;
  for (int k = 0; k < 300; ++k) {
    std::string got = ReadAll(file);
    torn += got != a && got != b;
  }
  for (pid_t p : writers) {
    ::kill(p, SIGKILL);
    ExitCode(p);
  }
  EXPECT_EQ(torn, 0);
  std::string got = ReadAll(file);
  EXPECT_TRUE(got == a || got == b);
}

// Two copies started together on one directory, the one that got it killed at a seeded moment:
// the record is always readable and is that copy's last save (or the one it was making).
TEST_F(PrefsProcesses, TwoCopiesKilledMidSaveLeaveOneCopysLastSave) {
  const fs::path dir = dataDir() / "shared";
  engine::PlayerPrefs::Close();
  std::mt19937 rng(20261224);
  int lockedOut = 0;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipes[2][2];
    pid_t copies[2];
    for (int c = 0; c < 2; ++c) {
      ASSERT_EQ(::pipe(pipes[c]), 0);
      copies[c] = ::fork();
      if (copies[c] == 0) {
        ::close(pipes[c][0]);
        if (!engine::PlayerPrefs::Open(dir.string())) ::_exit(3);
        for (int n = 1;; ++n) {
          engine::PlayerPrefs::SetString("copy", std::to_string(c));
          engine::PlayerPrefs::SetString("n", std::to_string(n));
          // The body's length changes with n, so a mix of two saves cannot pass as one.
          engine::PlayerPrefs::SetString("body",
                                         std::string(1000 + (n % 50) * 97, char('a' + n % 26)));
          if (!engine::PlayerPrefs::Save()) ::_exit(4);
          if (::write(pipes[c][1], &n, sizeof n) != sizeof n) ::_exit(5);
        }
      }
      ::close(pipes[c][1]);
    }
    // The copy that did not get the directory leaves on its own; the other one saves on.
    int alive = -1, last = 0;
    for (int c = 0; c < 2 && alive < 0; ++c)
      if (::read(pipes[c][0], &last, sizeof last) == sizeof last) alive = c;
    ASSERT_GE(alive, 0);
    const int other = 1 - alive;
    EXPECT_EQ(ExitCode(copies[other]), 3) << "the second copy did not stand back";
    ++lockedOut;
    Spin(std::uniform_int_distribution<long>(0, 3000000)(rng));
    ::kill(copies[alive], SIGKILL);
    ExitCode(copies[alive]);
    int n = 0;
    while (::read(pipes[alive][0], &n, sizeof n) == sizeof n) last = n;
    for (auto& p : pipes) ::close(p[0]);

    ASSERT_TRUE(engine::PlayerPrefs::Open(dir.string()));
    auto all = engine::PlayerPrefs::All();
    engine::PlayerPrefs::Close();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all["copy"], std::to_string(alive));
    int saved = std::stoi(all["n"]);
    EXPECT_TRUE(saved == last || saved == last + 1) << saved << " after " << last;
    EXPECT_EQ(all["body"], std::string(1000 + (saved % 50) * 97, char('a' + saved % 26)));
  }
  EXPECT_EQ(lockedOut, 24);
  // No temporary file is left once a copy holds the directory again.
  ASSERT_TRUE(engine::PlayerPrefs::Open(dir.string()));
  for (auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
