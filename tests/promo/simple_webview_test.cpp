// simple_webview_test.cpp: the promotion panel against a loopback server: showing, counting down,
// closing once, every way the list can fail, the local switch and the localised texts.
#include "framework/promo/simple_webview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/log.h"
#include "engine/resources.h"
#include "framework/core/framework_start.h"
#include "tests/http/loopback_sockets.h"
#include "tests/promo/promo_fixture.h"

namespace {

using corvane::GViewButton;
using corvane::SimpleWebview;
using engine::LogType;
using promotest::PanelTest;

// Dereferences the panel, its WebviewCanvas and the CanvasGroup unchecked, so call it only while
// the panel is open.
float Alpha(SimpleWebview* panel) {
  return panel->WebviewCanvas->GetComponent<engine::CanvasGroup>()->alpha;
}

// The expected addresses start with the loopback base that SetUp passed to SetPromoBase. The
// Editor case shows that a platform other than the two phones also asks with p=android.
TEST_F(PanelTest, PanelAddressCarriesPlatformBundleVersionAndChannel) {
  const std::string base = server_.base();
  EXPECT_EQ(
      SimpleWebview::PanelUrl("com.veltodev.deskpick", "velto8", engine::RuntimePlatform::Android),
      base + "/ads/?p=android&b=com.veltodev.deskpick&f=json&v=2&c=velto8");
  EXPECT_EQ(SimpleWebview::PanelUrl("b", "c", engine::RuntimePlatform::IPhone),
            base + "/ads/?p=ios&b=b&f=json&v=2&c=c");
  EXPECT_EQ(SimpleWebview::PanelUrl("b", "c", engine::RuntimePlatform::Editor),
            base + "/ads/?p=android&b=b&f=json&v=2&c=c");
}

TEST_F(PanelTest, DevServerListShowsItsPicturesCountsDownAndClosesItself) {
  SimpleWebview::ShowWebviewInformation("com.veltodev.deskpick", "velto8",
                                        engine::RuntimePlatform::Android, [this] { ++closes_; });
  engine::GameObject* holder = Holder();
  ASSERT_TRUE(holder);
  EXPECT_EQ(holder->scene(), &world().survivors()) << "the panel survives scene loads";
  SimpleWebview* panel = Panel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->gameObject()->parent(), holder);
  EXPECT_EQ(panel->gameObject()->name, "WebviewPanel_portrait");
  EXPECT_FALSE(panel->isClickable);
  EXPECT_EQ(Alpha(panel), 0) << "invisible until the list is there";

  // The list's callback starts the picture requests, and Drain waits until nothing is pending, so
  // one call covers both rounds. It runs no frame, so the panel's clock still stands at zero
  // afterwards.
  Drain();  // the list, then its three pictures
  ASSERT_EQ(panel->viewButtons.size(), 3u) << "the panel list (v=2), not the two-entry feed";
  EXPECT_EQ(panel->Url, SimpleWebview::PanelUrl("com.veltodev.deskpick", "velto8",
                                                engine::RuntimePlatform::Android));
  const struct {
    const char* name;
    float height;
  } expected[] = {{"[WebBtn]market://details?id=com.veltodev.stackrush", 400},
                  {"[WebBtn]https://example.com/games/tilebloom", 533},
                  {"[WebBtn]itms-apps://apps.apple.com/app/id000000000", 800}};
  // Entries keep the order of the list, and each object is named "[WebBtn]" plus its link. The
  // width is 800 for all three; only the height differs. None may be clicked yet, although the
  // pictures are already there.
  for (std::size_t i = 0; i < 3; ++i) {
    engine::GameObject* entry = panel->viewButtons[i]->gameObject();
    EXPECT_EQ(entry->name, expected[i].name);
    EXPECT_TRUE(entry->activeSelf());
    EXPECT_EQ(entry->rect.sizeDelta.x, 800);
    EXPECT_EQ(entry->rect.sizeDelta.y, expected[i].height);
    EXPECT_FALSE(panel->viewButtons[i]->IsClickable);
  }

  // The two steps land on either side of the 0.2 s threshold: 0.15 s is too early, 0.25 s is past
  // it.
  Advance(0.15);
  EXPECT_FALSE(panel->isClickable);
  Advance(0.1);
  EXPECT_TRUE(panel->isClickable);
  for (auto& b : panel->viewButtons) EXPECT_TRUE(b->IsClickable);
  EXPECT_EQ(panel->CountDownText->text, "5");
  EXPECT_GT(Alpha(panel), 0) << "fading in by the createDialog animation";
  EXPECT_EQ(panel->ContentText->text, "");

  // 0.25 s in: the digits change every second after the first 0.2 s.
  for (const char* digit : {"4", "3", "2", "1", "0"}) {
    // Starting from 0.25 s, the checks fall at 1.25, 2.25, 3.25, 4.25 and 5.25 s, each about 0.05
    // s after a digit change, so small rounding in frame times cannot move a check across a
    // change.
    Advance(1);
    EXPECT_EQ(panel->CountDownText->text, digit);
  }
  EXPECT_FLOAT_EQ(Alpha(panel), 1);
  // The loop ended at 5.25 s, so this adds 0.65 s. The "0" must still be standing at 5.9 s,
  // because the panel stays about one more second after reaching it.
  Advance(5.9 - 5.25);  // 5.9 s after the list arrived
  ASSERT_TRUE(Panel());
  EXPECT_EQ(closes_, 0);
  Advance(0.4);  // 6.3 s
  // Looks the panel up again instead of using the earlier pointer, which refers to a panel that
  // has closed.
  EXPECT_FALSE(Panel()) << "closed about 6.2 s after the list arrived";
  EXPECT_EQ(closes_, 1);
  EXPECT_TRUE(Holder()) << "the holder object stays";
}

TEST_F(PanelTest, WaitingForItsListThePanelLetsTapsThroughAndBlocksOnceShown) {
  // A full-size image under the panel acts as the game's own interface: whatever the panel lets
  // through hits this object.
  auto* below = engine::CreateObject("Below");
  below->rect.Stretch();
  below->AddComponent<engine::Image>();
  Serve(ListOf({{"https://a.example/1", Picture("game_b.png")}}));
  Open(server_.url("/list"));
  ASSERT_TRUE(Panel());
  // Open runs no frame, so the rectangles that Raycast tests have to be laid out by hand first.
  world().Layout();
  const engine::Vector2 centre{world().screenWidth / 2.0f, world().screenHeight / 2.0f};
  EXPECT_EQ(world().Raycast(centre), below) << "an invisible panel took the tap";
  Drain();
  // Goes past the first 0.2 s, after which the panel has begun to fade in and must catch the tap
  // itself.
  Advance(0.3);
  world().Layout();
  engine::GameObject* hit = world().Raycast(centre);
  ASSERT_TRUE(hit);
  EXPECT_NE(hit, below) << "the shown panel lets taps through to the game";
}

TEST_F(PanelTest, CloseButtonIsDeadForTheFirstFifthOfASecondAndClosesOnce) {
  Serve(ListOf({{"https://a.example/1", Picture("game_b.png")}}));
  Open(server_.url("/list"));
  // Tap aims at the button's laid-out rectangle, so one frame has to pass after Open before the
  // first tap.
  Step();
  Tap(CloseButton());
  EXPECT_TRUE(Panel()) << "not closable while the list loads";
  Drain();
  Step();
  // This tap and the one after the short wait both fall within 0.2 s of the list's arrival, so
  // neither may close the panel or reach the callback. The second wait takes the clock past the
  // limit.
  Tap(CloseButton());
  Advance(0.1);
  Tap(CloseButton());
  EXPECT_TRUE(Panel());
  EXPECT_EQ(closes_, 0);
  Advance(0.1);
  // A close callback that tries to close again gets nothing.
  SimpleWebview* panel = Panel();
  int inner = 0;
  // This listener takes the place of the one Open installed, which is why it counts closes_
  // itself. The nested Close must return without calling the listener again: inner then reaches 1
  // while closes_ stays at 1, where recursion would raise closes_ further.
  panel->SetOnCloseListener([&] {
    ++closes_;
    panel->Close();
    ++inner;
  });
  Tap(CloseButton());
  EXPECT_FALSE(Panel());
  EXPECT_EQ(closes_, 1);
  EXPECT_EQ(inner, 1);
  // Seven seconds is longer than the roughly 6.2 s after which an open panel closes itself, so a
  // countdown that outlived the panel would show up as a second close.
  Advance(7);  // the countdown went with the panel
  EXPECT_EQ(closes_, 1);
}

// Keeps two picture downloads stuck in the connect phase, closes the panel with a tap and checks
// that the client has no request left.
TEST_F(PanelTest, ClosingThePanelAbortsPicturesStillOnTheirWay) {
  httptest::FullBacklogListener silent;  // connects never complete
  const std::string pic = "http://127.0.0.1:" + std::to_string(silent.port()) + "/p.png";
  Serve(ListOf({{"https://a.example/1", pic}, {"https://a.example/2", pic}}));
  Open(server_.url("/list"));
  // Drain cannot be used here, since it waits for zero pending requests and these connects never
  // finish. The condition needs both entries as well as two pending requests, so it holds only
  // once the list has been delivered and just the pictures remain.
  ASSERT_TRUE(httptest::PollUntil(client_, [this] {
    return Panel() && Panel()->viewButtons.size() == 2 && client_.Pending() == 2;
  }));
  Advance(0.3);
  Tap(CloseButton());
  ASSERT_FALSE(Panel());
  // A single poll lets the client process the aborts; no waiting for a connect timeout is
  // involved.
  client_.Poll();
  EXPECT_EQ(client_.Pending(), 0u) << "the pictures' downloads went with the panel";
}

// Runs each kind of bad answer through the same checks: the callback runs exactly once, the panel
// is gone, and one "not reachable" line names the address. Cases that use /list set its answer
// with Serve; the malformed JSON cases make the dev server's own route misbehave and therefore ask
// for a PanelUrl address.
TEST_F(PanelTest, EveryWayTheListFailsClosesThePanelAtOnce) {
  const std::string url = server_.url("/list");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string url;
    std::string log;  // one more error line expected, besides "Url is not reachable"
  } cases[] = {
      {"404", [&] { Serve("{}", 404); }, url, "HTTP status 404 (" + url + ")"},
      {"500", [&] { Serve("{}", 500); }, url, "HTTP status 500 (" + url + ")"},
      {"array", [&] { Serve("[{\"Items\":[]}]"); }, url, ""},
      {"empty list", [&] { Serve("{\"Items\":[]}"); }, url, ""},
      {"no list", [&] { Serve("{\"cfg_show_rate\":\"4\"}"); }, url, ""},
      {"broken json", [&] { service_->SetBehaviour({.fault = promo_server::Fault::BadJson}); },
       SimpleWebview::PanelUrl("b", "c", engine::RuntimePlatform::Android), ""},
      {"truncated", [&] { service_->SetBehaviour({.fault = promo_server::Fault::Truncated}); },
       SimpleWebview::PanelUrl("b", "c", engine::RuntimePlatform::Android), ""},
      {"empty Image",
       [&] {
         // One usable entry does not save the list: an entry with an empty Image closes the whole
         // panel. That is stricter than a picture that fails to download, which only hides its own
         // entry.
         Serve(ListOf({{"https://a.example/1", Picture("game_b.png")}, {"https://b", ""}}));
       },
       url, "[GViewButton] cannot request a picture without an address"},
      {"no server", [] {},
       "http://127.0.0.1:" + std::to_string(httptest::UnusedPort()) + "/ads/?v=2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closes_ = 0;
    log_.lines.clear();
    // A fault set by an earlier case stays in the service until replaced, so it is cleared before
    // arrange runs. Clearing it afterwards would undo the case's own setup.
    service_->SetBehaviour({});
    c.arrange();
    Open(c.url);
    // Nothing is delivered before Drain polls the client, so even the address without a server
    // must not have closed the panel yet.
    EXPECT_EQ(closes_, 0);
    Drain();
    EXPECT_EQ(closes_, 1);
    EXPECT_FALSE(Panel());
    EXPECT_EQ(log_.Count(LogType::Error, NotReachable(c.url)), 1);
    if (!c.log.empty()) {
      EXPECT_EQ(log_.Count(LogType::Error, c.log), 1);
    }
    Step();
  }
}

// Unlike the failures found by a request, this one is reported inside Open itself: the callback
// has already run when Open returns, no request was started, and the log line has its own wording.
TEST_F(PanelTest, OfflineClosesAtOnceWithoutAsking) {
  engine::Application::SetOnline(false);
  const std::string url = server_.url("/list");
  Open(url);
  EXPECT_EQ(closes_, 1);
  EXPECT_FALSE(Panel());
  EXPECT_EQ(client_.Pending(), 0u);
  EXPECT_EQ(log_.Count(LogType::Error,
                       "Application NetworkReachability.NotReachable " + url + " skip loading"),
            1);
}

// The middle picture does not exist on the server. Its entry stays in viewButtons, so the indexes
// still match the list, but it is inactive and its pUrl is empty.
TEST_F(PanelTest, PictureThatFailsLeavesItsEntryHiddenAndUntouchable) {
  Serve(ListOf({{"https://a.example/first", Picture("game_b.png")},
                {"https://a.example/second", Picture("missing.png")},
                {"https://a.example/third", Picture("game_c.png")}}));
  Open(server_.url("/list"));
  Drain();
  SimpleWebview* panel = Panel();
  ASSERT_EQ(panel->viewButtons.size(), 3u);
  EXPECT_TRUE(panel->viewButtons[0]->gameObject()->activeSelf());
  EXPECT_FALSE(panel->viewButtons[1]->gameObject()->activeSelf());
  EXPECT_TRUE(panel->viewButtons[2]->gameObject()->activeSelf());
  EXPECT_EQ(panel->viewButtons[1]->pUrl, "");

  // One second is past the 0.2 s in which entries refuse clicks and well before the panel closes
  // itself.
  Advance(1);
  Tap(panel->viewButtons[0]->gameObject());
  Tap(panel->viewButtons[2]->gameObject());
  // A hidden entry cannot be reached by a tap, so its button is clicked directly to show that the
  // entry refuses the click on its own account.
  panel->viewButtons[1]->gameObject()->GetComponent<engine::Button>()->Click();  // refused
  EXPECT_EQ(engine::Application::openedUrls(),
            (std::vector<std::string>{"https://a.example/first", "https://a.example/third"}));
  // The shown entries are stacked, not on top of each other.
  const auto& first = panel->viewButtons[0]->gameObject()->rect.world;
  const auto& third = panel->viewButtons[2]->gameObject()->rect.world;
  // World y grows upwards, so the third entry lies below the first when its top edge is no higher
  // than the first one's bottom edge.
  EXPECT_LE(third.yMax(), first.y);
}

// The list has 3000 entries: the long link plus 2999 numbered ones. Checking the child count as
// well as viewButtons proves that the surplus is not created and merely hidden.
TEST_F(PanelTest, LongListsShowTheFirstTwentyGames) {
  std::vector<std::pair<std::string, std::string>> entries;
  const std::string longLink = "https://a.example/" + std::string(100000, 'x');
  entries.push_back({longLink, Picture("game_b.png")});
  for (int i = 1; i < 3000; ++i)
    entries.push_back({"https://a.example/" + std::to_string(i), Picture("game_b.png")});
  Serve(ListOf(entries));
  Open(server_.url("/list"));
  Drain();
  SimpleWebview* panel = Panel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->viewButtons.size(), SimpleWebview::kMaxEntries);
  EXPECT_EQ(panel->ItemContents->children().size(), SimpleWebview::kMaxEntries);
  EXPECT_EQ(log_.Count(LogType::Warning,
                       "[SimpleWebview] the list has 3000 entries; showing the first 20"),
            1);
  Advance(1);
  // The long link sits in the first entry so that it is among those shown; its 100018 characters
  // must reach the opened address uncut.
  panel->viewButtons[0]->OnPointerClick();
  EXPECT_EQ(engine::Application::openedUrls(), std::vector<std::string>{longLink});
}

TEST_F(PanelTest, LandscapeScreenUsesTheLandscapeTemplate) {
  // The screen has to be set before Open, because the template is chosen when the panel is
  // created.
  world().SetScreen(1136, 640, {0, 0, 1136, 640});
  EXPECT_TRUE(SimpleWebview::IsLandscape());
  Serve(ListOf({{"https://a.example/1", Picture("game_b.png")},
                {"https://a.example/2", Picture("game_a.png")}}));
  Open(server_.url("/list"));
  Drain();
  Step(2);  // laid out once, then fitted to that space
  SimpleWebview* panel = Panel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->gameObject()->name, "WebviewPanel_landscape");
  // Side by side in one row.
  const auto& a = panel->viewButtons[0]->gameObject()->rect.world;
  const auto& b = panel->viewButtons[1]->gameObject()->rect.world;
  EXPECT_FLOAT_EQ(a.yMax(), b.yMax());
  EXPECT_LT(a.xMax(), b.x);
  // The card fits the screen, once it has risen into place.
  Advance(0.5);
  const auto& card = panel->WebViewPanel->rect.world;
  const engine::Vector2 canvas = world().canvasSize();
  EXPECT_GE(card.x, 0);
  EXPECT_LE(card.xMax(), canvas.x);
  EXPECT_GE(card.y, 0);
  EXPECT_LE(card.yMax(), canvas.y);

  // A game that letterboxes a portrait viewport on this screen gives the card a tall space:
  // it takes its one-column form there instead of shrinking the wide one.
  engine::CreateObject("Main Camera")->AddComponent<engine::Camera>()->rect = {0.34f, 0, 0.32f, 1};
  Step(2);
  // The camera's viewport is 0.32 of 1136, about 364 pixels wide, by 640 high. The canvas follows
  // that viewport, so it is upright although the screen itself is still wide.
  EXPECT_LT(world().canvasSize().x, world().canvasSize().y);
  EXPECT_FLOAT_EQ(a.x, b.x) << "stacked";
  EXPECT_LE(b.yMax(), a.y);
  EXPECT_GT(panel->WebViewPanel->rect.localScale.x, 0.5f);

  world().SetScreen(640, 640, {0, 0, 640, 640});
  EXPECT_FALSE(SimpleWebview::IsLandscape()) << "only wider than high is landscape";
}

// A language tag matches by its whole first part, with either "-" or "_" after it: "zh_HK" counts
// as Chinese, while "zhx" and "jav" do not match "zh" and "ja" and fall back to English, as does
// an empty tag. Plain "zh" takes the same texts as "zh-Hans".
TEST(WebviewTexts, TitleAndCloseTextPerSystemLanguage) {
  const struct {
    const char* language;
    const char* title;
    const char* close;
  } cases[] = {
      {"zh-Hans", "游戏推荐", "关闭"},        {"zh", "游戏推荐", "关闭"},
      {"zh-CN", "游戏推荐", "关闭"},          {"zh-Hant", "遊戲推荐", "關閉"},
      {"zh-TW", "遊戲推荐", "關閉"},          {"zh_HK", "遊戲推荐", "關閉"},
      {"ja", "おすすめ人気ゲーム", "閉じる"}, {"ja-JP", "おすすめ人気ゲーム", "閉じる"},
      {"en", "Recommended\nGames", "Close"},  {"fr", "Recommended\nGames", "Close"},
      {"", "Recommended\nGames", "Close"},    {"zhx", "Recommended\nGames", "Close"},
      {"jav", "Recommended\nGames", "Close"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const corvane::WebviewTexts t = corvane::WebviewTextsFor(c.language);
    EXPECT_STREQ(t.title, c.title);
    EXPECT_STREQ(t.close, c.close);
  }
}

TEST_F(PanelTest, PanelShowsTheTextsOfTheSystemLanguage) {
  // Copies the current configuration and changes one field, so the settings made by the fixture
  // stay in force. This must happen before Open, since the texts are checked without any frame or
  // delivery after it.
  engine::Application::Config cfg = engine::Application::config();
  cfg.language = "zh-Hant";
  engine::Application::Configure(cfg);
  Serve(ListOf({{"https://a.example/1", Picture("game_b.png")}}));
  Open(server_.url("/list"));
  SimpleWebview* panel = Panel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->TitleText->text, "遊戲推荐");
  EXPECT_EQ(panel->CloseButtonText->text, "關閉");
}

// The packaged switch file, read on android from the simulated app's assets.
class PanelSwitchTest : public PanelTest {
 protected:
  // Makes a folder under the test's data directory the only source of packaged files. A null
  // switchText leaves the file absent, while "" creates an empty one; the two are separate cases.
  // Set platform_ first, because it is copied into the configuration here.
  void UseAssets(const char* switchText) {
    const auto dir = dataDir() / "assets";
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // anything reads the file.
    if (switchText) std::ofstream(dir / "velto_game_ad.json") << switchText;
    engine::Application::Config cfg = engine::Application::config();
    cfg.platform = platform_;
    cfg.assetsDir = dir.string();
    engine::Application::Configure(cfg);
    engine::Resources::SetRoot(dir.string());
    engine::Resources::SetFrameworkRoot("");  // these files alone
  }
};

// Only a JSON object whose IsShowable is the boolean false hides the panel, and only on Android.
// The key's case and a leading byte order mark make no difference. A missing, empty, cut-off or
// wrongly typed file lets the panel show.
TEST_F(PanelSwitchTest, SwitchFileDecidesOnAndroidOnly) {
  const struct {
    engine::RuntimePlatform platform;
    const char* file;  // nullptr: absent
    bool shown;
  } cases[] = {
      {engine::RuntimePlatform::Android, "{\"IsShowable\":false}", false},
      {engine::RuntimePlatform::Android, "\xEF\xBB\xBF{\"isshowable\":false}", false},
      {engine::RuntimePlatform::Android, "{\"IsShowable\":true}", true},
      {engine::RuntimePlatform::Android, nullptr, true},
      {engine::RuntimePlatform::Android, "", true},
      {engine::RuntimePlatform::Android, "{\"IsShowable\":", true},
      {engine::RuntimePlatform::Android, "{\"IsShowable\":\"no\"}", true},
      {engine::RuntimePlatform::Android, "[false]", true},
      {engine::RuntimePlatform::Editor, "{\"IsShowable\":false}", true},
  };
  // Holders outlive their panels, so those of earlier cases are still there. The checks therefore
  // compare the count before and after Open instead of expecting zero.
  auto holders = [this] {
    int n = 0;
    for (const auto& root : world().survivors().roots())
      n += !root->destroyed() && root->name == SimpleWebview::kHolderName;
    return n;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(engine::PlatformName(c.platform)) + " " + (c.file ? c.file : "-"));
    const int before = holders();
    // Removes the previous case's file; otherwise the case with no file would read that one.
    std::filesystem::remove_all(dataDir() / "assets");
    platform_ = c.platform;
    UseAssets(c.file);
    closes_ = 0;
    Open(server_.url("/list"));
    if (c.shown) {
      EXPECT_TRUE(Panel());
      EXPECT_EQ(closes_, 0);
      // The panel has only just opened and would not be closable yet. Setting the flag by hand
      // allows Close without waiting for the list and the first 0.2 s.
      Panel()->isClickable = true;
      Panel()->Close();
    } else {
      EXPECT_EQ(holders(), before) << "nothing is created";
      EXPECT_EQ(closes_, 1);
      EXPECT_EQ(client_.Pending(), 0u);
    }
    // Finishes what the shown cases requested, so that a later hidden case can expect zero pending
    // requests.
    Drain();
    Step();
  }
}

TEST_F(PanelTest, WithoutTheFrameworksOwnFilesTheStartNamesEachAndThePanelDrawsItsShapes) {
  engine::Resources::SetFrameworkRoot("");  // an app whose package lost them
  std::vector<std::string> warnings;
  // Subscribes before the start, since the warnings are logged during it, and unsubscribes
  // straight after, so that warnings from the panel opened later do not enter the count.
  auto id = engine::LogEvents::Subscribe(
      [&](const std::string& m, const std::string&, engine::LogType t) {
        if (t == engine::LogType::Warning) warnings.push_back(m);
      });
  corvane::StartFramework({server_.base()});
  engine::LogEvents::Unsubscribe(id);
  for (const char* name : {"CVWebview/round_rect.png", "CVWebview/circle.png",
                           "CVWebview/picture_corners.png", "velto_game_ad.json",
                           "AndroidConfig/CVAdConfigData.json", "AndroidConfig/CVADLocalData.json"})
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [&](const std::string& w) {
                              // Matches the words around the name too, so a warning that merely
                              // mentions the file does not count. Together with the total of six
                              // below, this shows one warning per file and no others.
                              return w.find(std::string("file ") + name + " is missing") !=
                                     std::string::npos;
                            }),
              1)
        << name;
  EXPECT_EQ(warnings.size(), 6u);
  Serve(ListOf({{"https://example.com/a", Picture("game_a.png")}}));
  Open(server_.url("/list"));
  Drain();
  Step();
  ASSERT_TRUE(CloseButton());
  // Rounded still: the shape drawn in code, sliced like the picture it stands in for.
  const engine::Sprite shape = CloseButton()->GetComponent<engine::Image>()->sprite;
  ASSERT_TRUE(shape);
  EXPECT_TRUE(shape->sliced());
  // The pixels are four bytes each with alpha last, so index 3 is the alpha of the very first
  // pixel.
  EXPECT_EQ(shape->rgba[3], 0) << "a clear corner";
  // Row 32, column 32 of a shape 64 pixels wide is pixel 2080, whose alpha is byte 8323.
  EXPECT_EQ(shape->rgba[(32 * 64 + 32) * 4 + 3], 255) << "an opaque middle";
  corvane::StopFramework();
}

TEST_F(PanelTest, ShippedSwitchFileAllowsThePanelOnAndroid) {
  engine::Application::Config cfg = engine::Application::config();
  cfg.platform = engine::RuntimePlatform::Android;
  engine::Application::Configure(cfg);
  // The framework's own switch file, which the game does not override.
  ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(engine::Resources::root()) /
                                       SimpleWebview::kSwitchFile));
  // An absent switch file would also let the panel show, so the result below says something about
  // the shipped file only if that file is really there.
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(engine::Resources::frameworkRoot()) /
                                      SimpleWebview::kSwitchFile));
  Open(server_.url("/list"));
  EXPECT_TRUE(Panel());
}

}  // namespace
