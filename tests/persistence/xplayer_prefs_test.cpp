// xplayer_prefs_test.cpp: the static store facade, its save location and the background save.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/world.h"
#include "framework/persistence/base64.h"
#include "framework/persistence/xplayer_prefs_app_listener.h"
#include "persistence_fixture.h"
#include "services/android/android_runtime.h"

namespace {

namespace fs = std::filesystem;
using corvane::XPlayerPrefs;
using corvane::XPlayerPrefsAppListener;

// Drives the static XPlayerPrefs store as a game would: values are set, saved, and read again
// after a Restart that stands for the next launch. The tests share the facade, the engine's
// PlayerPrefs with the backup, and the log, where this line is counted to tell a completed save
// from one that returned early. World notifications reach the store through its listener object,
// which saves once the game is both paused and out of focus. A second fixture repeats the save on
// the Android profile, where the file goes to another directory.
constexpr const char* kSaved = "XPlayerPref Data saved.";

class Store : public persisttest::PersistenceTest {};

TEST_F(Store, FirstLaunchReadsDefaultsAndSavesOnRequest) {
  EXPECT_EQ(XPlayerPrefs::GetInt("APPSTART_TIMES", 0), 0);
  // The facade counts as loaded even with no file on disk. This differs from the model's own flag,
  // which stays false after a first launch.
  EXPECT_TRUE(XPlayerPrefs::IsLoaded());
  EXPECT_FALSE(fs::exists(SaveFile()));
  EXPECT_EQ(XPlayerPrefs::GetSaveDirectory(), dataDir().string());
  EXPECT_EQ(XPlayerPrefs::GetSavePath(), SaveFile().string());

  XPlayerPrefs::SetInt("APPSTART_TIMES", 1);
  XPlayerPrefs::Save();
  EXPECT_TRUE(fs::exists(SaveFile()));
  EXPECT_EQ(CountLogs(kSaved), 1);
  // The backup reached prefs.json on disk, not only the store in memory.
  engine::PlayerPrefs::Open(dataDir().string());
  auto backup = corvane::DecodeBase64(engine::PlayerPrefs::GetString(BackupKey()));
  // Decoding may yield nothing, so the result is checked before it is dereferenced.
  ASSERT_TRUE(backup);
  EXPECT_EQ(*backup, persisttest::ReadFile(SaveFile()));

  Restart();
  // The key was saved in capitals; finding it in lower case shows that lookup still ignores case
  // after a reload.
  EXPECT_EQ(XPlayerPrefs::GetInt("appstart_times"), 1);
}

TEST_F(Store, InitCreatesOneSurvivingListener) {
  XPlayerPrefs::Init();
  XPlayerPrefs::Init();
  auto* holder = world().FindByName("[Singleton]XPlayerPrefsAppListener");
  ASSERT_NE(holder, nullptr);
  EXPECT_NE(holder->GetComponent<XPlayerPrefsAppListener>(), nullptr);
  // The search by type must lead to the same object as the static instance, so the second Init did
  // not replace it.
  EXPECT_EQ(world().FindObjectOfType<XPlayerPrefsAppListener>(),
            XPlayerPrefsAppListener::Instance());
  Step(2);  // its Start runs Init again, which does nothing
  // Being held by the survivors scene is what keeps the listener alive when the current scene is
  // replaced.
  EXPECT_EQ(holder->scene(), &world().survivors());
}

TEST_F(Store, KindsAreSeparateAndDeleteKeyRemovesEvery) {
  // Each kind has its own pool, so "k" and "K" name one entry within a kind, yet an int, a string,
  // a float and a bool can coexist under it.
  EXPECT_TRUE(XPlayerPrefs::TrySetInt("k", 7));
  EXPECT_TRUE(XPlayerPrefs::TrySetString("K", "seven"));
  EXPECT_TRUE(XPlayerPrefs::TrySetFloat("k", 7.5f));
  EXPECT_TRUE(XPlayerPrefs::TrySetBool("k", true));
  EXPECT_EQ(XPlayerPrefs::GetInt("k"), 7);
  EXPECT_EQ(XPlayerPrefs::GetString("k"), "seven");
  EXPECT_EQ(XPlayerPrefs::GetFloat("k"), 7.5f);
  EXPECT_TRUE(XPlayerPrefs::GetBool("k"));
  EXPECT_EQ(XPlayerPrefs::GetVector2("k", {4, 4}), (engine::Vector2{4, 4}));  // no conversion
  EXPECT_EQ(XPlayerPrefs::GetString("other", "dflt"), "dflt");

  // A single call clears the name from all the pools, again ignoring case; the reads below then
  // fall back to their defaults.
  XPlayerPrefs::DeleteKey("K");
  EXPECT_FALSE(XPlayerPrefs::HasKey("k"));
  EXPECT_EQ(XPlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(XPlayerPrefs::GetString("k", "gone"), "gone");
  EXPECT_FALSE(fs::exists(SaveFile())) << "nothing is written until a save";
}

TEST_F(Store, VectorsRoundTripThroughARestart) {
  XPlayerPrefs::SetVector2("p", {1, 2});
  XPlayerPrefs::SetVector3("q", {1, 2, 3});
  EXPECT_EQ(XPlayerPrefs::GetVector2("p"), (engine::Vector2{1, 2}));
  EXPECT_EQ(XPlayerPrefs::GetVector3("q"), (engine::Vector3{1, 2, 3}));
  // "p" exists only as a Vector2, so the Vector3 read gets the zero default and not a widened (1,
  // 2, 0).
  EXPECT_EQ(XPlayerPrefs::GetVector3("p"), (engine::Vector3{0, 0, 0}));
  XPlayerPrefs::Save();
  Restart();
  EXPECT_EQ(XPlayerPrefs::GetVector2("P"), (engine::Vector2{1, 2}));
  EXPECT_EQ(XPlayerPrefs::GetVector3("Q"), (engine::Vector3{1, 2, 3}));
}

TEST_F(Store, DeleteAllWritesEmptyMapsAndDeletedKeysStayGone) {
  XPlayerPrefs::SetInt("a", 1);
  XPlayerPrefs::SetString("b", "x");
  XPlayerPrefs::Save();
  XPlayerPrefs::DeleteKey("a");
  XPlayerPrefs::Save();
  Restart();
  EXPECT_FALSE(XPlayerPrefs::HasKey("a"));
  EXPECT_TRUE(XPlayerPrefs::HasKey("b"));

  // DeleteAll writes the file by itself: no Save call stands between it and the read below.
  XPlayerPrefs::DeleteAll();
  auto file = persisttest::ReadFile(SaveFile());
  ASSERT_GT(file.size(), 16u);
  EXPECT_EQ(std::string(file.begin() + 16, file.end()),
            "{\"strPool\":{},\"floatPool\":{},\"intPool\":{},\"boolPool\":{},\"vector2Pool\":{},"
            "\"vector3Pool\":{},\"IsLoaded\":false}");
  Restart();
  EXPECT_FALSE(XPlayerPrefs::HasKey("b"));
}

TEST_F(Store, SaveLogsOnlyWhenItCompletes) {
  XPlayerPrefs::SetInt("a", 1);
  XPlayerPrefs::Save();
  // Nothing changed since the save above, so this one returns before completing and logs nothing.
  XPlayerPrefs::Save();
  EXPECT_EQ(CountLogs(kSaved), 1);
  // With the file gone, any later write would be visible as its return.
  fs::remove(SaveFile());
  XPlayerPrefs::SetInt("a", 1);  // same value: completes, writes nothing
  XPlayerPrefs::Save();
  EXPECT_EQ(CountLogs(kSaved), 2);
  EXPECT_FALSE(fs::exists(SaveFile()));
}

TEST_F(Store, BackgroundSaveNeedsPauseThenFocusLoss) {
  XPlayerPrefs::SetInt("coins", 10);
  Step();
  // A system dialog: focus lost and regained without a pause.
  world().NotifyFocus(false);
  world().NotifyFocus(true);
  // Losing focus alone must not save. The two logs below show the listener tracking both states,
  // with pause still False.
  EXPECT_FALSE(fs::exists(SaveFile()));
  EXPECT_EQ(CountLogs("[OnApplicationFocus]isPause False isFocus False"), 1);
  EXPECT_EQ(CountLogs("[OnApplicationFocus]isPause False isFocus True"), 1);

  // Going to the background: pause on, then focus off.
  world().NotifyPause(true);
  // Pause arrives while focus is still True, so only half of the condition holds and the save has
  // to wait.
  EXPECT_EQ(CountLogs("[OnApplicationPause]isPause True isFocus True"), 1);
  EXPECT_FALSE(fs::exists(SaveFile()));
  // Now paused and unfocused hold together, which triggers the save.
  world().NotifyFocus(false);
  EXPECT_TRUE(fs::exists(SaveFile()));
  EXPECT_EQ(CountLogs(kSaved), 1);
  // Coming back: focus on, then pause off; nothing more is written.
  world().NotifyFocus(true);
  world().NotifyPause(false);
  // Regaining focus before the pause ends never makes paused and unfocused true together, so the
  // count stays at 1.
  EXPECT_EQ(CountLogs(kSaved), 1);
  Restart();
  EXPECT_EQ(XPlayerPrefs::GetInt("coins"), 10);
}

TEST_F(Store, ListenerSurvivesSceneLoads) {
  XPlayerPrefs::Init();
  world().RegisterScene("Other", [] {});
  world().LoadScene("Other");
  Step();
  XPlayerPrefs::SetInt("x", 1);
  // The listener was created before the scene change. Had it been destroyed with the old scene,
  // these notifications would find no one to save the value.
  world().NotifyPause(true);
  world().NotifyFocus(false);
  EXPECT_TRUE(fs::exists(SaveFile()));
}

class AndroidStore : public persisttest::PersistenceTest {
 protected:
  void SetUp() override {
    // The platform is chosen ahead of the base SetUp, so whatever that prepares already sees
    // Android.
    platform_ = engine::RuntimePlatform::Android;
    PersistenceTest::SetUp();
  }
};

TEST_F(AndroidStore, SavesInTheActivityFilesDirectory) {
  std::string dir = XPlayerPrefs::GetSaveDirectory();
  // canonical resolves symbolic links and throws if the directory does not exist, so the store has
  // to report the resolved path of a real directory.
  EXPECT_EQ(dir, fs::canonical(services::android::FilesDir()).string());
  XPlayerPrefs::SetString("s", "v");
  XPlayerPrefs::Save();
  EXPECT_TRUE(fs::exists(fs::path(dir) / "xplayerprefs.sav"));
  EXPECT_FALSE(fs::exists(SaveFile()));
  // Only the file moves to the activity's directory; the backup still goes through PlayerPrefs.
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(BackupKey()));
  Restart();
  EXPECT_EQ(XPlayerPrefs::GetString("S"), "v");
}

}  // namespace

namespace {

// Text that is not UTF-8 is refused where it is set; the Try form says so, the plain one logs.
TEST_F(Store, InvalidUtf8KeysAndValuesAreRefusedWhenSet) {
  XPlayerPrefs::SetString("name", "kept");
  // 0xC3 opens a two-byte sequence that is cut off here, so the text is not valid UTF-8.
  const std::string bad = "a\xC3";
  int errors = CountLogs(engine::LogType::Error);
  EXPECT_FALSE(XPlayerPrefs::TrySetInt(bad, 1));
  EXPECT_FALSE(XPlayerPrefs::TrySetFloat(bad, 1));
  EXPECT_FALSE(XPlayerPrefs::TrySetBool(bad, true));
  EXPECT_FALSE(XPlayerPrefs::TrySetVector2(bad, {1, 2}));
  EXPECT_FALSE(XPlayerPrefs::TrySetVector3(bad, {1, 2, 3}));
  EXPECT_FALSE(XPlayerPrefs::TrySetString(bad, "v"));
  EXPECT_FALSE(XPlayerPrefs::TrySetString("name", "x\xFF"));
  // These three bytes encode a surrogate, which UTF-8 forbids. The plain setter returns nothing,
  // so the log is its only sign of refusal.
  XPlayerPrefs::SetString("name", "\xED\xA0\x80");
  // Seven Try calls and one plain call were refused, and each logged one error.
  EXPECT_EQ(CountLogs(engine::LogType::Error), errors + 8);
  EXPECT_FALSE(XPlayerPrefs::HasKey(bad));
  EXPECT_EQ(XPlayerPrefs::GetString("name"), "kept");
  // Keys of any script keep one entry across their letter cases.
  XPlayerPrefs::SetInt("\xC8\x98tiin\xC8\x9B\xC4\x83", 4);  // Știință / ȘTIINȚĂ
  // Each letter has the opposite case from the stored key, including the two-byte ones (C8 98
  // against C8 99), so folding ASCII alone would miss the entry.
  EXPECT_EQ(XPlayerPrefs::GetInt("\xC8\x99TIIN\xC8\x9A\xC4\x82"), 4);
}

}  // namespace
