// resources_test.cpp: sprites are cached while in use, and a few recent ones after that; decodes
// staged ahead give the same pictures and clips as direct loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "tests/support/engine_fixture.h"

namespace {

using SpriteCache = testsupport::EngineTest;

TEST_F(SpriteCache, ASpriteInUseIsSharedAndAReleasedOneIsFreedOnceNewerOnesFillTheCache) {
  engine::Sprite held = engine::Resources::LoadSprite("chara01_a");
  ASSERT_TRUE(held);
  EXPECT_EQ(engine::Resources::LoadSprite("chara01_a"), held);  // one decoded copy
  std::weak_ptr<const engine::ImageData> released = engine::Resources::LoadSprite("chara02_a");
  ASSERT_FALSE(released.expired());  // kept for a quick return
  // Three full-screen backgrounds are more than the recent set holds.
  for (const char* bg : {"bg_title", "bg_game", "bg_list"})
    ASSERT_TRUE(engine::Resources::LoadSprite(bg)) << bg;
  EXPECT_TRUE(released.expired()) << "a sprite nothing shows is still decoded";
  EXPECT_EQ(engine::Resources::LoadSprite("chara01_a"), held);
  EXPECT_TRUE(engine::Resources::LoadSprite("chara02_a"));  // decoded again on demand
}

TEST_F(SpriteCache, MusicNobodyPlaysIsFreedWhileShortEffectsStayDecoded) {
  std::weak_ptr<const engine::AudioClipData> music = engine::Resources::LoadAudioClip("bgmTitle");
  std::weak_ptr<const engine::AudioClipData> effect = engine::Resources::LoadAudioClip("seButton");
  EXPECT_TRUE(music.expired());
  EXPECT_FALSE(effect.expired());
  engine::AudioClip held = engine::Resources::LoadAudioClip("bgmGame");
  EXPECT_EQ(engine::Resources::LoadAudioClip("bgmGame"), held);
}

// Errors logged while a test runs.
class Errors {
 public:
  Errors() {
    id_ = engine::LogEvents::Subscribe(
        [this](const std::string& msg, const std::string&, engine::LogType type) {
          if (type == engine::LogType::Error) lines.emplace_back(msg);
        });
  }
  ~Errors() { engine::LogEvents::Unsubscribe(id_); }
  std::vector<std::string> lines;

 private:
  std::uint64_t id_;
};

using Staging = testsupport::EngineTest;

TEST_F(Staging, StagedAndDeferredLoadsGiveTheSamePicturesAsDirectOnes) {
  const std::vector<std::string> names = {"chara03_a", "bg_game", "ui_panel"};
  std::vector<std::vector<std::uint8_t>> direct;
  std::vector<int> borders;
  for (const auto& n : names) {
    engine::Sprite s = engine::Resources::LoadSprite(n);
    ASSERT_TRUE(s) << n;
    direct.push_back(s->rgba);
    borders.push_back(s->border[0]);
  }
  engine::Resources::ClearCache();

  engine::Resources::Prefetch({{names[0], names[1]}, {"bgmList"}});
  engine::Resources::StageStep(1.0);  // the browser build's slices; a no-op beside a worker
  EXPECT_EQ(engine::Resources::LoadSprite(names[0])->rgba, direct[0]);
  EXPECT_EQ(engine::Resources::LoadSprite(names[1])->rgba, direct[1]);
  engine::AudioClip music = engine::Resources::LoadAudioClip("bgmList");
  ASSERT_TRUE(music);
  EXPECT_GT(music->frames(), 0u);
  EXPECT_EQ(engine::Resources::StagedCount(), 0u);

  engine::Sprite later = engine::Resources::LoadSpriteDeferred(names[2]);
  ASSERT_TRUE(later);
  EXPECT_GT(later->width, 0);
  EXPECT_EQ(later->border[0], borders[2]);  // nine-slice borders come with the size
  EXPECT_EQ(engine::Resources::LoadSpriteDeferred(names[2]), later);  // one copy, as ever
  engine::EnsurePixels(*later);
  EXPECT_FALSE(later->pending);
  EXPECT_EQ(later->rgba, direct[2]);
}

TEST_F(Staging, UnclaimedStagesGoAtTheNextPrefetchAndMissingNamesAreReportedByTheLoad) {
  engine::Resources::Prefetch({{"chara04_a", "chara04_b", "no_such_picture"}, {}});
  EXPECT_EQ(engine::Resources::StagedCount(), 2u);
  engine::Resources::Prefetch({{"chara05_a"}, {}});
  EXPECT_EQ(engine::Resources::StagedCount(), 1u);
  Errors errors;
  EXPECT_FALSE(engine::Resources::LoadSprite("no_such_picture"));
  EXPECT_FALSE(engine::Resources::LoadSpriteDeferred("no_such_picture"));
  ASSERT_EQ(errors.lines.size(), 2u);
  EXPECT_NE(errors.lines[0].find("'no_such_picture' not found"), std::string::npos);
  // A deferred sprite dropped before it is drawn leaves nothing behind.
  { engine::Sprite unused = engine::Resources::LoadSpriteDeferred("chara06_a"); }
  engine::Resources::ClearCache();
  EXPECT_EQ(engine::Resources::StagedCount(), 0u);
}

TEST_F(Staging, AStagedDecodeThatFailedIsReadAgainWhenLoaded) {
  // The browser build fills some files in after start-up: a stage may see one still empty.
  const auto dir = dataDir() / "assets" / "sprites";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "late.png", std::ios::binary).flush();
  engine::Resources::SetRoot((dataDir() / "assets").string());
  engine::Resources::SetFrameworkRoot("");  // these files alone
  engine::Resources::Prefetch({{"late"}, {}});
  engine::Resources::FinishStaged();
  std::filesystem::copy_file(std::filesystem::path(AssetsDir()) / "sprites" / "chara08_a.png",
                             dir / "late.png", std::filesystem::copy_options::overwrite_existing);
  Errors errors;
  engine::Sprite s = engine::Resources::LoadSprite("late");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, 220);
  EXPECT_TRUE(errors.lines.empty());
}

TEST_F(Staging, ADeferredPictureWhoseBodyIsDamagedDrawsAsNoneAndSaysSo) {
  // A readable header with a cut-off body: the size is known at once, the pixels never come.
  const auto dir = dataDir() / "assets" / "sprites";
  std::filesystem::create_directories(dir);
  std::ifstream in(std::filesystem::path(AssetsDir()) / "sprites" / "chara07_a.png",
                   std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 200u);
  std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 3);
  std::ofstream(dir / "junk.png", std::ios::binary) << "not a picture at all";
  engine::Resources::SetRoot((dataDir() / "assets").string());
  engine::Resources::SetFrameworkRoot("");  // these files alone

  Errors errors;
  EXPECT_FALSE(engine::Resources::LoadSpriteDeferred("junk"));  // header: fails at once
  ASSERT_EQ(errors.lines.size(), 1u);
  engine::Sprite cut = engine::Resources::LoadSpriteDeferred("cut");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->width, 220);
  engine::EnsurePixels(*cut);
  EXPECT_TRUE(cut->rgba.empty());
  ASSERT_EQ(errors.lines.size(), 2u);
  EXPECT_NE(errors.lines[1].find("'cut' could not be decoded"), std::string::npos);
}

}  // namespace
