// save_failure_test.cpp: saves that the disk refuses (full, read-only, I/O errors) are reported,
// retried now and then, and tried once more at shutdown; and the free space a save needs.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fault_fs.h"
#include "persistence_fixture.h"

namespace {

namespace fs = std::filesystem;
using corvane::XPlayerPrefs;
using engine::PlayerPrefs;
using engine::SaveHealth;

std::string Text(const fs::path& p) {
  auto b = persisttest::ReadFile(p);
  return std::string(b.begin(), b.end());
}

class SaveFailure : public persisttest::PersistenceTest {
 protected:
  // With failAt 0 and lasting set, each counted call fails from the first one until Disarm. Arm
  // also resets the counters, so plan().calls starts from zero.
  static void Fail(int err) {
    faultfs::Plan p;
    p.failAt = 0;
    p.failErrno = err;
    p.lasting = true;
    faultfs::Arm(p);
  }
  std::string Prefs() const { return Text(dataDir() / "prefs.json"); }
};

TEST_F(SaveFailure, TheStoreIsRetriedAfterTheWaitAndTheNoticeClears) {
  for (int err : {ENOSPC, EROFS, EIO}) {
    SCOPED_TRACE(err);
    // A different value each round gives the store something new to write, and lets the last check
    // tell this round's value from the one before.
    PlayerPrefs::SetString("k", std::to_string(err));
    Fail(err);
    Step();
    EXPECT_TRUE(SaveHealth::Failing());
    // An unchanged count over the next frames proves that no write, sync, truncate or rename was
    // even tried, which the failing flag alone could not show.
    long calls = faultfs::plan().calls;
    Step(PlayerPrefs::kRetryFrames - 1);
    EXPECT_EQ(faultfs::plan().calls, calls) << "retried before the wait was over";
    faultfs::Disarm();
    Step(2);
    EXPECT_FALSE(SaveHealth::Failing());
    // Looks for the value on disk, such as "k":"28" for ENOSPC on Linux, so a notice that clears
    // without a write does not pass.
    EXPECT_NE(Prefs().find("\"k\":\"" + std::to_string(err) + "\""), std::string::npos);
  }
}

TEST_F(SaveFailure, TheSaveFileIsRetriedByTheFrameLoop) {
  XPlayerPrefs::SetInt("level", 3);
  Fail(ENOSPC);
  XPlayerPrefs::Save();
  EXPECT_TRUE(SaveHealth::Failing());
  EXPECT_EQ(CountLogs("XPlayerPref Data saved."), 0);
  faultfs::Disarm();
  Step(PlayerPrefs::kRetryFrames + 1);
  EXPECT_FALSE(SaveHealth::Failing());
  // Exactly one message: the retry saved, and no second save followed it.
  EXPECT_EQ(CountLogs("XPlayerPref Data saved."), 1);
  Restart();
  EXPECT_EQ(XPlayerPrefs::GetInt("level"), 3);
}

// Quitting does not wait out the retry pause: both stores get one last attempt.
TEST_F(SaveFailure, CloseMakesOneLastAttemptWhateverTheWait) {
  PlayerPrefs::SetString("k", "last");
  XPlayerPrefs::SetInt("level", 9);
  Fail(EIO);
  XPlayerPrefs::Save();
  // Save() above has already tried the save file; this frame gives the preference store its failed
  // attempt too.
  Step();
  ASSERT_TRUE(SaveHealth::Failing());
  faultfs::Disarm();
  Step(3);  // well inside the wait
  // Still failing although calls work again, so the writes found below must come from Close().
  EXPECT_TRUE(SaveHealth::Failing());
  PlayerPrefs::Close();
  EXPECT_NE(Prefs().find("\"k\":\"last\""), std::string::npos);
  EXPECT_EQ(CountLogs("XPlayerPref Data saved."), 1);
  Restart();
  EXPECT_EQ(XPlayerPrefs::GetInt("level"), 9);
}

// A real small file system, in a mount namespace of a child process: how much room a save needs
// beyond what the store already takes, and a read-only remount. Skipped where mounting is not
// allowed.
TEST_F(SaveFailure, FreeSpaceASaveNeedsAndAReadOnlyDisk) {
  const fs::path mnt = dataDir() / "disk";
  fs::create_directories(mnt);
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipefd[0]);
    auto report = [&](const std::string& s) {
      if (::write(pipefd[1], s.data(), s.size()) < 0) ::_exit(9);
    };
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        ::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=4m") != 0)
      ::_exit(77);
    const std::string dir = (mnt / "data").string();
    const std::size_t record = 600 * 1024;
    auto freeBytes = [&] {
      struct statvfs st;
      ::statvfs(mnt.c_str(), &st);
      return std::size_t(st.f_bavail) * st.f_frsize;
    };
    // The smallest free space, in pages, with which a same-size change still saves.
    std::size_t needed = ~std::size_t(0);
    for (std::size_t room = 0; room <= 2 * record; room += 4096) {
      fs::remove_all(dir);
      PlayerPrefs::Open(dir);
      PlayerPrefs::SetString("save", std::string(record, 'a'));
      if (!PlayerPrefs::Save()) ::_exit(2);
      PlayerPrefs::SetString("save", std::string(record, 'b'));
      if (!PlayerPrefs::Save()) ::_exit(3);  // two generations on disk now
      std::size_t have = freeBytes();
      if (have < room) ::_exit(4);
      {
        std::ofstream filler(mnt / "filler", std::ios::binary);
        filler << std::string(have - room, 'f');
      }
      PlayerPrefs::SetString("save", std::string(record, 'c'));
      bool ok = PlayerPrefs::Save();
      std::string now = Text(fs::path(dir) / "prefs.json");
      fs::remove(mnt / "filler");
      if (now.find(ok ? 'c' : 'b') == std::string::npos) ::_exit(5);  // neither old nor new
      if (ok) {
        needed = room;
        break;
      }
    }
    PlayerPrefs::Open(dir);
    PlayerPrefs::SetString("save", "after");
    // The kernel refuses a read-only remount (EBUSY) while a file there is still open for
    // writing, which a just-closed file can be for a moment: ask again.
    int tries = 0;
    while (::mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      if (errno != EBUSY || ++tries == 200) ::_exit(6);
      ::usleep(10000);
    }
    bool roFails = !PlayerPrefs::Save() && SaveHealth::Failing();
    if (::mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT, nullptr) != 0) ::_exit(7);
    PlayerPrefs::Close();
    bool written = Text(fs::path(dir) / "prefs.json").find("after") != std::string::npos;
    report(std::to_string(record) + " " + std::to_string(needed) + " " + std::to_string(roFails) +
           " " + std::to_string(written));
    ::_exit(0);
  }
  ::close(pipefd[1]);
  char buf[128] = {};
  ssize_t n = ::read(pipefd[0], buf, sizeof buf - 1);
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no permission to mount a tmpfs here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_GT(n, 0);
  std::size_t record = 0, needed = 0;
  int roFails = 0, written = 0;
  ASSERT_EQ(std::sscanf(buf, "%zu %zu %d %d", &record, &needed, &roFails, &written), 4);
  std::printf(
      "[ space    ] a save of a %zu-byte store needs %zu bytes free beyond the two "
      "generations it keeps\n",
      record, needed);
  RecordProperty("free_space_needed", std::to_string(needed));
  EXPECT_LE(needed, record / 8) << "a save needs room for about one record, not two";
  EXPECT_EQ(roFails, 1) << "a read-only disk is reported";
  EXPECT_EQ(written, 1) << "the save at close reached the disk once it was writable";
}

// A save that fails leaves both generations as they were: the kept copy is not given up for a
// write that never happened.
TEST_F(SaveFailure, AFailedSaveKeepsTheKeptCopy) {
  PlayerPrefs::SetString("k", "1");
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::SetString("k", "2");
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string main = Prefs(), kept = Text(dataDir() / "prefs.json.prev");
  for (int err : {EIO, ENOSPC}) {
    SCOPED_TRACE(err);
    PlayerPrefs::SetString("k", "3");
    Fail(err);
    EXPECT_FALSE(PlayerPrefs::Save());
    faultfs::Disarm();
    EXPECT_EQ(Prefs(), main);
    ASSERT_TRUE(fs::exists(dataDir() / "prefs.json.prev"));
    EXPECT_EQ(Text(dataDir() / "prefs.json.prev"), kept);
  }
}

// The full disk of a small phone partition: a 64 KiB tmpfs holding two generations of a store
// that a third does not fit beside. The kept copy is given up only then, with a warning, and the
// file it replaced becomes the new copy; a prefs.json cut short afterwards still gives back its
// whole record. Skipped where mounting is not allowed.
TEST_F(SaveFailure, OnAFullDiskTheKeptCopyGoesOnlyWhenBothDoNotFit) {
  const fs::path mnt = dataDir() / "disk";
  fs::create_directories(mnt);
  int pipefd[2];
  ASSERT_EQ(::pipe(pipefd), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipefd[0]);
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
        ::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
      ::_exit(77);
    const std::string dir = (mnt / "data").string();
    const fs::path file = fs::path(dir) / "prefs.json", prev = file.string() + ".prev";
    // The record sorts before the large backup, as "SAVEDATA" does before "xplayerprefs...".
    auto store = [&](char gen) {
      PlayerPrefs::SetString("SAVEDATA", std::string(4000, gen));
      PlayerPrefs::SetString("xbackup", std::string(20000, gen));
      return PlayerPrefs::Save();
    };
    PlayerPrefs::Open(dir);
    if (!store('1') || !store('2')) ::_exit(2);
    if (!fs::exists(prev)) ::_exit(3);
    logs_.clear();
    const bool third = store('3');  // no room for a third file beside the two
    bool warned = false;
    for (const auto& l : logs_)
      warned = warned || (l.type == engine::LogType::Warning &&
                          l.msg.find("the kept copy is given up") != std::string::npos);
    const bool copyIsSecond = Text(prev).find(std::string(20000, '2')) != std::string::npos;
    PlayerPrefs::Close();
    // The third generation cut short by 100 bytes, as a power loss on a bad card could.
    const auto size = fs::file_size(file);
    fs::resize_file(file, size - 100);
    PlayerPrefs::Open(dir);
    const bool recordWhole = PlayerPrefs::GetString("SAVEDATA") == std::string(4000, '3');
    const bool backupOlder = PlayerPrefs::GetString("xbackup") == std::string(20000, '2');
    const std::string out = std::to_string(third) + " " + std::to_string(warned) + " " +
                            std::to_string(copyIsSecond) + " " + std::to_string(recordWhole) + " " +
                            std::to_string(backupOlder);
    if (::write(pipefd[1], out.data(), out.size()) < 0) ::_exit(9);
    ::_exit(0);
  }
  ::close(pipefd[1]);
  char buf[64] = {};
  ssize_t n = ::read(pipefd[0], buf, sizeof buf - 1);
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no permission to mount a tmpfs here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_GT(n, 0);
  int third = 0, warned = 0, copyIsSecond = 0, recordWhole = 0, backupOlder = 0;
  ASSERT_EQ(std::sscanf(buf, "%d %d %d %d %d", &third, &warned, &copyIsSecond, &recordWhole,
                        &backupOlder),
            5);
  EXPECT_EQ(third, 1) << "the third generation was not saved";
  EXPECT_EQ(warned, 1) << "giving up the kept copy was not logged";
  EXPECT_EQ(copyIsSecond, 1) << "the replaced generation did not become the kept copy";
  EXPECT_EQ(recordWhole, 1) << "the whole record of a cut file was lost";
  EXPECT_EQ(backupOlder, 1) << "the cut entry did not come from the kept copy";
}

}  // namespace
