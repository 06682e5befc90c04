// save_notice_test.cpp: the player is told, in the game's language, while progress cannot be
// saved, on every scene, and no longer once a retry got through; a second copy on the same data
// directory is told so and does not start.
#include <gtest/gtest.h>

#include "app/save_notice.h"
#include "app/scenes.h"
#include "engine/prefs.h"
#include "engine/runner/app_runner.h"
#include "tests/game/game_test_support.h"

namespace {

class SaveNoticeTest : public gametest::GameTest {
 protected:
  engine::GameObject* Strip() {
    auto* n = world().FindObjectOfType<app::SaveNotice>(true);
    return n ? n->strip.get() : nullptr;
  }
};

TEST_F(SaveNoticeTest, ShownWhileASaveFailsAcrossScenes) {
  Boot();
  ASSERT_NE(Strip(), nullptr);
  EXPECT_FALSE(Strip()->activeSelf());
  bool disk = false;
  engine::SaveHealth::Failed("test", [&] { return disk; });
  Step();
  EXPECT_TRUE(Strip()->activeSelf());
  world().LoadScene("Title");
  Step();
  ASSERT_NE(Strip(), nullptr);
  EXPECT_TRUE(Strip()->activeSelf());
  disk = true;  // the next retry succeeds
  Step(engine::PlayerPrefs::kRetryFrames + 1);
  EXPECT_FALSE(engine::SaveHealth::Failing());
  EXPECT_FALSE(Strip()->activeSelf());
}

TEST_F(SaveNoticeTest, TextFollowsTheGameLanguage) {
  const std::pair<const char*, const char*> rows[] = {
      {"zh-Hans", "无法保存进度，正在重试"},
      {"zh", "无法保存进度，正在重试"},
      {"zh-Hant", "無法儲存進度，正在重試"},
      {"zh_TW", "無法儲存進度，正在重試"},
      {"ja", "進行状況を保存できません。再試行しています"},
      {"en", "Progress could not be saved. Retrying."},
      {"fr", "Progress could not be saved. Retrying."},
  };
  for (auto& [lang, text] : rows) EXPECT_EQ(app::SaveNoticeText(lang), text) << lang;
}

}  // namespace

namespace {

// A second copy of the game on a data directory in use says so in one line and does not start.
TEST_F(SaveNoticeTest, ASecondCopyOnABusyDataDirectoryStopsWithOneLine) {
  const std::string dir = (dataDir() / "busy").string();
  ASSERT_TRUE(engine::PlayerPrefs::Open(dir));  // this process is the first copy
  engine::PlayerPrefs::SetString("k", "first");
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  std::string a0 = "deskpick", a1 = "--headless", a2 = "--data-dir", a3 = dir;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
  int status = 0;
  ::testing::internal::CaptureStderr();
  auto session = engine::AppInit(4, argv, app::Definition(), &status);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(session, nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err,
            "deskpick: the data directory " + dir + " is in use by another copy of the game\n");
  EXPECT_EQ(engine::PlayerPrefs::GetString("k"), "first");
}

}  // namespace
