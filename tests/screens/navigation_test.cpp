// navigation_test.cpp: scene changes through PageController and CommonEventScript, the title
// screen's start-up and the animation switch.
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "game/title.h"
#include "tests/game/game_test_support.h"

namespace {

using game::PageController;

// Drives scene changes in a booted game and checks what each route leaves behind. A test opens a
// scene directly, asks for another through PageController or CommonEventScript, lets time run,
// then compares the active scene, the banner state and the animator state of the title panel.
// PageController's beforePage and currentPage are static, so they outlive the scene whose
// component wrote them, and the title screen picks its animation from what was last stored there.
// Components belong to their scene, so the helpers look them up again on each call.
class Navigation : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Boot();
  }
  // Loads a scene without any page bookkeeping, as a test set-up.
  void Open(const std::string& scene) {
    // This goes straight to the world, so beforePage and currentPage stay as they were. A test can
    // therefore tell what GoScene itself wrote.
    world().LoadScene(scene);
    Step();
  }
  PageController* Page() { return world().FindObjectOfType<PageController>(); }
  game::CommonEventScript* Common() {
    // Any scene button carries one; the game screen's panel does too.
    return world().FindObjectOfType<game::CommonEventScript>();
  }
  std::string Scene() { return world().activeScene()->name(); }
  std::string TitleState() {
    auto* panel = world().FindByName("AnimationPanel");
    // Without the panel this gives an empty string, so a comparison with a state name fails as an
    // ordinary expectation and not on a null pointer.
    return panel ? panel->GetComponent<engine::Animator>()->state() : "";
  }
};

TEST_F(Navigation, ADelayedArgumentLoadsLaterWhileBannerAndPagesChangeAtOnce) {
  Open("Title");
  // The banner is taken away first, so "shown" below can only come from the GoScene call.
  ads()->DestroyBanner();
  Page()->GoScene("List,0.5");
  EXPECT_EQ(ads()->bannerState(), "shown");
  EXPECT_EQ(PageController::beforePage, "Title");
  // currentPage keeps the whole argument, delay included. beforePage does not copy it: the second
  // request below finds currentPage at "List,0.5" but stores plain "List".
  EXPECT_EQ(PageController::currentPage, "List,0.5");
  // 0.45 s is just short of the 0.5 s delay; the next 0.1 s makes 0.55 s and crosses it.
  Advance(0.45);
  EXPECT_EQ(Scene(), "Title");
  Advance(0.1);
  EXPECT_EQ(Scene(), "List");
  // To a game scene: the banner goes at once, the scene follows.
  Page()->GoScene("Main,0.25");
  EXPECT_EQ(ads()->bannerState(), "removed");
  EXPECT_EQ(PageController::beforePage, "List");
  EXPECT_EQ(Scene(), "List");
  Advance(0.3);
  EXPECT_EQ(Scene(), "Main");
}

TEST_F(Navigation, TheMainTestIsCaseSensitiveOverTheWholeArgument) {
  // The empty builder is enough, since only the name of the active scene is compared.
  world().RegisterScene("mainMenu", [] {});
  struct Case {
    const char* arg;
    const char* banner;
    const char* loads;
  } cases[] = {
      {"Main", "removed", "Main"},
      {"mainMenu", "shown", "mainMenu"},
      {"List,0,Main", "removed", "List"},  // a third piece is not read, but it is tested
      {"Title", "shown", "Title"},
  };
  // Both banner outcomes are expected from the same starting scene, so a GoScene that left the
  // banner alone would fail on some row. "mainMenu" has no capital M and keeps the banner, while
  // "List,0,Main" loses it although List is what loads.
  for (const Case& c : cases) {
    Open("Title");
    Page()->GoScene(c.arg);
    EXPECT_EQ(ads()->bannerState(), c.banner) << c.arg;
    EXPECT_EQ(PageController::currentPage, c.arg);
    Step();
    EXPECT_EQ(Scene(), c.loads) << c.arg;
  }
}

TEST_F(Navigation, ADelayedLoadDiesWithTheComponentThatAskedForIt) {
  Open("Title");
  Page()->GoScene("List,0.3");
  engine::Destroy(Page()->gameObject());
  // Twice the 0.3 s delay, so a load that had survived its component would have happened by now.
  Advance(0.6);
  EXPECT_EQ(Scene(), "Title");
  // The same when its scene is left before the delay is over.
  Open("Title");
  Page()->GoScene("List,0.3");
  Open("Main");
  Advance(0.6);
  EXPECT_EQ(Scene(), "Main");
}

TEST_F(Navigation, ADelayThatIsNotANumberLoadsAtOnceWithAWarning) {
  Open("Title");
  // The capture has to exist before the call, because the warning is logged inside GoScene.
  gametest::LogCapture log;
  Page()->GoScene("List,soon");
  EXPECT_EQ(log.Count("is not a number of seconds", engine::LogType::Warning), 1);
  // No step lies between the call and this check: the load is done when GoScene returns.
  EXPECT_EQ(Scene(), "List");
  EXPECT_EQ(PageController::currentPage, "List,soon");
}

TEST_F(Navigation, CommonEventScriptChangesScenesOnly) {
  Open("Title");
  ads()->DestroyBanner();
  Common()->GoScene("List,0.2");
  // Both fields are still empty, so neither Open nor this GoScene has written to them.
  EXPECT_EQ(PageController::beforePage, "");
  EXPECT_EQ(PageController::currentPage, "");
  EXPECT_EQ(ads()->bannerState(), "removed");
  Advance(0.25);
  EXPECT_EQ(Scene(), "List");
  Common()->PlaySE("seButton");
  EXPECT_GE(Played("seButton"), 1);
}

TEST_F(Navigation, BackTitlePlaysOnlyAfterAPageControllerRequestFromTheList) {
  Open("List");
  Page()->GoScene("Title");
  Step();
  EXPECT_EQ(TitleState(), "backTitle");
  // CommonEventScript keeps the last request's page: here a request made on the title.
  Page()->GoScene("List");
  Step();
  Common()->GoScene("Title");
  Step();
  // The request for List was made on the title and stored "Title"; the way back through
  // CommonEventScript left that in place, so the title plays "op" although the player came from
  // the list.
  EXPECT_EQ(PageController::beforePage, "Title");
  EXPECT_EQ(TitleState(), "op");
  // A request from the list to the game screen, then back without PageController: it plays.
  Open("List");
  // This stores "List" as beforePage. The later jump from Main does not replace it, so the title
  // plays "backTitle" even though Main was the scene just left.
  Page()->GoScene("Main");
  Step();
  Common()->GoScene("Title");
  Step();
  EXPECT_EQ(TitleState(), "backTitle");
}

TEST_F(Navigation, TheTitleShowsAHiredApplicantOrItsOwnPortrait) {
  Open("Title");
  auto* title = world().FindObjectOfType<game::Title>();
  EXPECT_EQ(engine::SpriteName(title->charaImg->sprite), "chara01_n");
  // With a single entry in nList there is one possible portrait, and each of the five loads has to
  // show it.
  gm()->saveData.nList = {"chara07_b"};
  for (int i = 0; i < 5; ++i) {
    Open("Title");
    // Open has replaced the scene, so the pointer from the previous round must not be used again.
    title = world().FindObjectOfType<game::Title>();
    EXPECT_EQ(engine::SpriteName(title->charaImg->sprite), "chara07_b");
  }
}

TEST_F(Navigation, TheOpeningSwitchesItsAnimatorOffAndKeepsThePose) {
  Open("Title");
  auto* panel = world().FindByName("AnimationPanel");
  auto* anim = panel->GetComponent<engine::Animator>();
  Advance(1.2);
  EXPECT_FALSE(anim->enabled());
  EXPECT_EQ(anim->state(), "op");
  auto* logo = world().FindByPath("Canvas/AnimationPanel/SafeArea/Logo");
  EXPECT_FLOAT_EQ(logo->rect.localScale.x, 1);
  // The animator is off by now; another half second must not move the logo away from scale 1.
  Advance(0.5);
  EXPECT_FLOAT_EQ(logo->rect.localScale.x, 1);
}

TEST_F(Navigation, ScreenButtonsFadeAndGoThroughThePageController) {
  Open("Title");
  Advance(1.2);
  TapThroughInput(Find("Canvas/AnimationPanel/SafeArea/Menu/ListButton"));
  // The button's own argument carries the delay, which is why the scene is still Title here and
  // List after 0.4 s.
  EXPECT_EQ(PageController::currentPage, "List,0.30");
  EXPECT_EQ(Scene(), "Title");
  Advance(0.4);
  EXPECT_EQ(Scene(), "List");
  EXPECT_EQ(PageController::beforePage, "Title");
  Advance(0.4);
  TapThroughInput(Find("Canvas/SafeArea/Header/BackButton"));
  Advance(0.4);
  EXPECT_EQ(Scene(), "Title");
  EXPECT_EQ(TitleState(), "backTitle");
}

TEST_F(Navigation, TheGameAndListScreensShareOneHeaderAndBackButton) {
  struct Look {
    float headerWidth = 0;
    engine::Vector2 back;
    std::string face, icon;
  };
  auto look = [&](const std::string& scene, const std::string& safe) {
    Open(scene);
    // The world rectangles read below are results of the layout, so it has to run first.
    world().Layout();
    auto* header = Find(safe + "/Header");
    auto* back = Find(safe + "/Header/BackButton");
    auto* icon = Find(safe + "/Header/BackButton/Content/Icon");
    // An ASSERT macro cannot be used in a lambda that returns a value, hence the expectation
    // followed by an early return. Two empty Looks would compare equal, but the icon names checked
    // at the end would still fail.
    EXPECT_TRUE(header && back && icon) << scene;
    if (!header || !back || !icon) return Look{};
    return Look{header->rect.world.width,
                {back->rect.world.width, back->rect.world.height},
                engine::SpriteName(back->GetComponent<engine::Image>()->sprite),
                engine::SpriteName(icon->GetComponent<engine::Image>()->sprite)};
  };
  const Look game = look("Main", "Canvas/GamePanel/SafeArea");
  const Look list = look("List", "Canvas/SafeArea");
  EXPECT_EQ(game.headerWidth, list.headerWidth);
  EXPECT_EQ(game.back, list.back);
  EXPECT_EQ(game.face, list.face);
  EXPECT_EQ(game.icon, "ui_icon_back");
  EXPECT_EQ(list.icon, "ui_icon_back");
}

}  // namespace
