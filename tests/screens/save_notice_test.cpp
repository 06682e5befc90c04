// save_notice_test.cpp: the player is told, in the game's language, while progress cannot be
// saved, on every scene, and no longer once a retry got through.
#include <gtest/gtest.h>

#include "app/save_notice.h"
#include "engine/prefs.h"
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

TEST(SaveNoticeText, FollowsTheGameLanguage) {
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
