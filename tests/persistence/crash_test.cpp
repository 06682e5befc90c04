// crash_test.cpp: a save killed at every write, sync, truncate and rename point, and saves
// under failing calls; after each, a fresh process must load exactly the old or the new values.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>

#include "fault_fs.h"
#include "persistence_fixture.h"

namespace {

namespace fs = std::filesystem;
using corvane::XPlayerPrefs;
using persisttest::Bytes;
using Snap = std::map<std::string, std::string>;

// A store of n entries spread over the six kinds.
void Fill(int n) {
  for (int i = 0; i < n; ++i) {
    std::string k = "key_" + std::to_string(i);
    switch (i % 6) {
      case 0:
        XPlayerPrefs::SetInt(k, i);
        break;
      case 1:
        XPlayerPrefs::SetString(k, "text " + std::to_string(i));
        break;
      case 2:
        XPlayerPrefs::SetFloat(k, float(i) / 7);
        break;
      case 3:
        XPlayerPrefs::SetBool(k, i % 4 == 1);
        break;
      case 4:
        XPlayerPrefs::SetVector2(k, {float(i), -1});
        break;
      case 5:
        XPlayerPrefs::SetVector3(k, {1, float(i), 3});
        break;
    }
  }
}
// The change that the interrupted save carries: one value changed, one removed, one added.
void Mutate(int n) {
  XPlayerPrefs::SetInt("key_0", -1);
  if (n > 1) XPlayerPrefs::DeleteKey("key_1");
  XPlayerPrefs::SetString("added", "new");
}

class CrashConsistency : public persisttest::PersistenceTest {
 protected:
  // Writes the old store, and works out the old and the new values.
  void Prepare(int n) {
    Fill(n);
    XPlayerPrefs::Save();
    old_ = persisttest::Snapshot(*XPlayerPrefs::Model());
    Mutate(n);
    new_ = persisttest::Snapshot(*XPlayerPrefs::Model());
    ASSERT_NE(old_, new_);
    for (auto& e : fs::directory_iterator(dataDir()))
      pristine_[e.path()] = persisttest::ReadFile(e.path());
    ASSERT_EQ(pristine_.size(), 2u);  // prefs.json and xplayerprefs.sav
  }
  void RestoreOld() {
    for (auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
    for (auto& [p, b] : pristine_) persisttest::WriteFile(p, b);
  }
  // What a new process loads now: 0 old values, 1 new values, 2 anything else.
  int LoadInFreshProcess() {
    pid_t pid = ::fork();
    if (pid == 0) {
      Restart();
      XPlayerPrefs::Init();
      Snap s = persisttest::Snapshot(*XPlayerPrefs::Model());
      ::_exit(s == old_ ? 0 : s == new_ ? 1 : 2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
  }

  Snap old_, new_;
  std::map<fs::path, Bytes> pristine_;
};

class CrashPoints : public CrashConsistency, public ::testing::WithParamInterface<int> {};

TEST_P(CrashPoints, EveryPointLeavesOldOrNew) {
  const int n = GetParam();
  Prepare(n);
  int tried = 0, olds = 0, news = 0, losses = 0;
  for (long k = 0;; ++k) {
    RestoreOld();
    pid_t pid = ::fork();
    if (pid == 0) {
      Restart();
      XPlayerPrefs::Init();
      Mutate(n);
      faultfs::Plan p;
      p.crashAt = k;
      faultfs::Arm(p);
      XPlayerPrefs::Save();
      faultfs::Disarm();
      ::_exit(XPlayerPrefs::Model()->IsChanged() ? 3 : 100);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 100;
    ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        << "point " << k << " status " << status;
    Restart();
    XPlayerPrefs::Init();
    Snap s = persisttest::Snapshot(*XPlayerPrefs::Model());
    if (finished) {
      EXPECT_EQ(s, new_) << "a finished save loads the new values";
      break;
    }
    ++tried;
    if (s == old_)
      ++olds;
    else if (s == new_)
      ++news;
    else
      ++losses;
    EXPECT_TRUE(s == old_ || s == new_) << "crash at point " << k;
  }
  std::cout << "[ crash    ] " << n << " entries: " << tried << " crash points, " << olds
            << " old, " << news << " new, " << losses << " lost\n";
  RecordProperty("crash_points", tried);
  RecordProperty("losses", losses);
  EXPECT_GE(tried, 8);
  EXPECT_GT(olds, 0);
  EXPECT_GT(news, 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, CrashPoints, ::testing::Values(1, 100, 10000));

// Failing calls: the call number `at` of one save fails once or for good. Interrupted and short
// writes still complete the save; lasting errors make it fail with old-or-new values on disk and
// leave it to the next save, which succeeds once the error is gone.
TEST_F(CrashConsistency, FailingCallsOnceAndForGood) {
  Prepare(100);
  struct Kind {
    const char* name;
    int err;
    bool shortWrite;
    bool lasting;
  };
  const Kind kinds[] = {
      {"EIO once", EIO, false, false},       {"EIO for good", EIO, false, true},
      {"ENOSPC once", ENOSPC, false, false}, {"ENOSPC for good", ENOSPC, false, true},
      {"EINTR once", EINTR, false, false},   {"EINTR every other write", EINTR, false, true},
      {"short write once", 0, true, false},  {"short writes always", 0, true, true},
  };
  int cases = 0;
  for (const Kind& kind : kinds) {
    for (long at = 0;; ++at) {
      SCOPED_TRACE(std::string(kind.name) + " at call " + std::to_string(at));
      RestoreOld();
      Restart();
      XPlayerPrefs::Init();
      Mutate(100);
      int fds = faultfs::OpenFdCount();
      int saved = CountLogs("XPlayerPref Data saved.");
      faultfs::Plan p;
      p.failAt = at;
      p.failErrno = kind.err;
      p.shortWrite = kind.shortWrite;
      p.lasting = kind.lasting;
      faultfs::Arm(p);
      XPlayerPrefs::Save();
      faultfs::Plan seen = faultfs::Disarm();
      bool completed = CountLogs("XPlayerPref Data saved.") > saved;
      EXPECT_EQ(faultfs::OpenFdCount(), fds) << "descriptor leaked";
      ++cases;
      if (kind.err == EINTR || kind.shortWrite) {
        EXPECT_TRUE(completed);
        EXPECT_EQ(LoadInFreshProcess(), 1);
      } else if (!completed) {
        EXPECT_TRUE(XPlayerPrefs::Model()->IsChanged());
        int now = LoadInFreshProcess();
        EXPECT_TRUE(now == 0 || now == 1) << now;
        XPlayerPrefs::Save();  // the error is gone: the retry writes
        EXPECT_GT(CountLogs("XPlayerPref Data saved."), saved);
        EXPECT_EQ(LoadInFreshProcess(), 1);
      } else {
        EXPECT_EQ(LoadInFreshProcess(), 1);
      }
      if (HasFailure()) return;
      if (at >= seen.calls) break;  // the failure was past the last call of the save
    }
  }
  std::cout << "[ faults   ] " << cases << " failing-call cases\n";
}

}  // namespace
