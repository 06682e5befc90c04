// g_view_button_test.cpp: one picture entry: sizing, the scheme test, the click debounce on game
// time, and where an accepted link goes in each platform profile.
#include "framework/promo/g_view_button.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "framework/promo/simple_webview.h"
#include "framework/promo/webview_templates.h"
#include "tests/http/poll_util.h"
#include "tests/support/engine_fixture.h"

namespace {

using corvane::GViewButton;
using engine::LogType;

// Builds picture entries from the item template and follows a click to the place where its link is
// opened. SetWebData gives an entry its picture and link, OnPointerClick decides whether the click
// counts, and SimpleWebview::openHPLink passes an accepted link on in the way of the current
// platform. Results are read from the application's list of opened links and from the captured
// log. That list and the platform belong to static engine state, and Configure resets the one
// while setting the other, so each check must come before the next Configure call.
engine::Texture2D Blank(int w, int h) {
  auto t = std::make_shared<engine::ImageData>();
  t->width = w;
  t->height = h;
  t->rgba.assign(std::size_t(w) * h * 4, 200);
  return t;
}

class EntryTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Entry instantiates its object by template name, so the templates have to be registered
    // first.
    corvane::RegisterWebviewTemplates();
    engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    Advance(1);  // past the first debounce window, which starts at time 0
  }
  // A shown, clickable entry linking to link.
  GViewButton* Entry(const std::string& link) {
    engine::GameObject* o = engine::Resources::Instantiate(corvane::kWebviewItemTemplate, nullptr);
    // With both anchors on one point the entry does not stretch with a parent, and its centre is
    // also its pivot.
    o->rect.anchorMin = o->rect.anchorMax = o->rect.pivot = {0.5f, 0.5f};
    auto* b = o->GetComponent<GViewButton>();
    b->SetWebData(Blank(300, 200), link);
    b->IsClickable = true;
    return b;
  }
  // Copies the current settings and changes only the platform. Since Configure also empties the
  // list of opened links, a test can switch platforms and count from zero.
  void UsePlatform(engine::RuntimePlatform p) {
    engine::Application::Config cfg = engine::Application::config();
    cfg.platform = p;
    engine::Application::Configure(cfg);
  }
  const std::vector<std::string>& Opened() { return engine::Application::openedUrls(); }
  httptest::LogCapture log_;
};

TEST_F(EntryTest, PictureIsShown800WideWithTheHeightRoundedDown) {
  // The height is 800 * h / w without its fraction: 300x200 gives 533.33, shown as 533, and 7x3
  // gives 342.86, shown as 342 and not 343. A 3000x1 picture ends up with height 0, and a 1x2048
  // one is not capped.
  const struct {
    int w, h;
    float shownHeight;
  } cases[] = {{300, 200, 533}, {600, 300, 400}, {480, 480, 800},   {7, 3, 342},
               {800, 1, 1},     {3000, 1, 0},    {1, 2048, 1638400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    GViewButton* b = Entry("https://a.example/");
    // The entry already holds a 300x200 picture and another link, so this second call shows that
    // picture, size and link are all replaced.
    b->SetWebData(Blank(c.w, c.h), "https://b.example/");
    EXPECT_EQ(b->gameObject()->rect.sizeDelta.x, 800);
    EXPECT_EQ(b->gameObject()->rect.sizeDelta.y, c.shownHeight);
    EXPECT_EQ(b->webTexture->texture->width, c.w);
    EXPECT_EQ(b->pUrl, "https://b.example/");
  }
}

TEST_F(EntryTest, OnlyTheListedSchemesReachTheOpenerUnchanged) {
  // A scheme matches in any letter case but has to match whole and be followed by "://", so httpx,
  // "https:/" and "market:" are refused. Leading spaces, tabs and control characters are not
  // trimmed away; they make the link fail.
  const struct {
    const char* link;
    bool opened;
  } cases[] = {
      {"http://a.example/x", true},
      {"https://a.example/x?y=1#z", true},
      {"HTTPS://Example.COM/Game", true},
      {"Market://details?id=com.veltodev.x", true},
      {"market://details?id=com.veltodev.x", true},
      {"itms-apps://apps.apple.com/app/id1", true},
      {"itms://itunes.apple.com/app/id1", true},
      {"weixin://dl/business/?t=x", true},
      {"mailto:someone@example.com", false},
      {"javascript:alert(1)", false},
      {"JavaScript://%0aalert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"file:///etc/passwd", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {" https://a.example/", false},
      {"\thttps://a.example/", false},
      {"\x01https://a.example/", false},
      {"/relative/path", false},
      {"a.example/path", false},
      {"https:/a.example", false},
      {"httpx://a.example", false},
      {"market:details?id=x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    engine::Application::Configure(engine::Application::config());  // forgets opened links
    // No time passes between the rows, so each needs its own entry: the debounce is counted per
    // entry and would swallow a second click on the same one.
    GViewButton* b = Entry(c.link);
    // Cleared after the entry is built, so only lines caused by the click are counted.
    log_.lines.clear();
    b->OnPointerClick();
    if (c.opened) {
      // The link arrives exactly as given; ignoring case is for the test of the scheme and does
      // not rewrite "HTTPS" or "Market".
      EXPECT_EQ(Opened(), std::vector<std::string>{c.link});
    } else {
      EXPECT_TRUE(Opened().empty());
      EXPECT_TRUE(log_.lines.empty()) << "ignored without a log";
    }
  }
}

TEST_F(EntryTest, ClicksCloserThanHalfASecondOfGameTimeOpenOnce) {
  GViewButton* b = Entry("https://a.example/");
  Step();  // laid out, so the tap finds it
  // Taps the middle of the entry by way of the input queue, so hit testing is covered too. The
  // centre is converted from canvas to screen coordinates, and a single Step handles both press
  // and release.
  auto tap = [&] {
    const engine::Rect r = b->gameObject()->rect.world;
    const engine::Vector2 p = world().CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    world().pendingInput().push_back({engine::InputEvent::Type::PointerDown, p.x, p.y});
    world().pendingInput().push_back({engine::InputEvent::Type::PointerUp, p.x, p.y});
    Step();
  };
  tap();
  Advance(0.3);
  tap();
  EXPECT_EQ(Opened().size(), 1u);
  // The next tap comes at least half a second after both earlier ones, so the result does not
  // depend on whether a refused tap restarts the window.
  Advance(0.5);
  tap();
  EXPECT_EQ(Opened().size(), 2u);

  // Game time stands still while paused: waiting does not re-arm the entry.
  Advance(1);
  b->OnPointerClick();
  ASSERT_EQ(Opened().size(), 3u);
  // At time scale 0 the two seconds below add nothing to game time, so the next click still falls
  // within the window of the last one.
  engine::Time::setTimeScale(0);
  Advance(2);
  b->OnPointerClick();
  EXPECT_EQ(Opened().size(), 3u);
  // The time scale is static, so it is put back for code that runs later.
  engine::Time::setTimeScale(1);
}

TEST_F(EntryTest, UnlinkedOrNotYetClickableEntriesOnlyLog) {
  GViewButton* early = Entry("https://a.example/");
  // Either condition is enough to stop a click: this entry has a link but is not clickable, the
  // other is clickable but has no link. Unlike a refused scheme, both leave a log line with the
  // two values.
  early->IsClickable = false;
  early->OnPointerClick();
  GViewButton* unlinked = Entry("");
  unlinked->OnPointerClick();
  EXPECT_TRUE(Opened().empty());
  EXPECT_EQ(log_.Count(LogType::Log,
                       "Open http Url OnPointerClick, args:pUrl->https://a.example/, "
                       "IsClickable->False"),
            1);
  EXPECT_EQ(
      log_.Count(LogType::Log, "Open http Url OnPointerClick, args:pUrl->, IsClickable->True"), 1);
}

TEST_F(EntryTest, AcceptedLinksOpenThroughTheEditorOrTheAndroidClass) {
  UsePlatform(engine::RuntimePlatform::Editor);
  // Called directly, without an entry, so neither the scheme test nor the debounce takes part.
  corvane::SimpleWebview::openHPLink("https://a.example/editor");
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://a.example/editor"});
  UsePlatform(engine::RuntimePlatform::Android);
  corvane::SimpleWebview::openHPLink("market://details?id=x");
  EXPECT_EQ(Opened(), std::vector<std::string>{"market://details?id=x"});
  EXPECT_EQ(log_.Count(LogType::Log, "Application.OpenURL market://details?id=x"), 1);

  // Elsewhere the maker's class is missing: the error is logged and nothing opens.
  UsePlatform(engine::RuntimePlatform::IPhone);
  // This one goes through the button, which shows that an accepted click ends in openHPLink.
  Entry("https://a.example/ios")->OnPointerClick();
  EXPECT_TRUE(Opened().empty());
  // The failure is reported twice at different levels: a plain log line from the wrapper and the
  // exception text as an error.
  EXPECT_EQ(log_.Count(LogType::Log, "[SimpleWebview] openHPLink: call method error."), 1);
  EXPECT_EQ(log_.Count(LogType::Error,
                       "java.lang.ClassNotFoundException: com.quarro.corvane_payment_java.Elysium"),
            1);
}

TEST(GViewButtonPlatform, RuntimePlatformWord) {
  const struct {
    engine::RuntimePlatform p;
    const char* word;
  } cases[] = {{engine::RuntimePlatform::Android, "android"},
               {engine::RuntimePlatform::IPhone, "ios"},
               {engine::RuntimePlatform::Editor, "ios"},
               {engine::RuntimePlatform::Desktop, "ios"}};
  // There is no fixture here to restore the static configuration, so it is saved now and put back
  // after the loop. The checks inside do not end the test early, so the restore is reached even
  // when one fails.
  const engine::Application::Config saved = engine::Application::config();
  for (const auto& c : cases) {
    engine::Application::Config cfg = saved;
    cfg.platform = c.p;
    engine::Application::Configure(cfg);
    // Only Android has its own word; the editor and the desktop answer "ios" as well.
    EXPECT_EQ(corvane::SimpleWebview::GetRuntimePlatform(), c.word);
  }
  engine::Application::Configure(saved);
}

}  // namespace
