// resources_test.cpp: sprites are cached while in use, and a few recent ones after that.
#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
