// screen_fit_test.cpp: viewport fitting, orthographic width, safe-area anchors, the log panel
// and the transform printer.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "game/debug_aids.h"
#include "game/screen_fit.h"
#include "tests/support/engine_fixture.h"

namespace {

using game::CameraAspectComponents;

// Checks how cameras and panels adapt to a screen's size and safe area, and how the log panel and
// the transform printer report what they see. A fitting test sets the screen, builds an object,
// adds the component under test and reads the result straight away, because the fitting happens
// while the component is being added. Screen, viewport and anchors must therefore be in place
// before that call. Expected values are worked out from a 640 by 1136 design size.
class ScreenFit : public testsupport::EngineTest {
 protected:
  engine::Camera* CameraWith(int w, int h, engine::Rect safe, bool second = false) {
    // The screen comes first and the preset rectangle before the component: a fit made on adding
    // would otherwise use the old size, and its result would be overwritten.
    world().SetScreen(w, h, safe);
    auto* o = engine::CreateObject("Main Camera");
    auto* cam = o->AddComponent<engine::Camera>();
    cam->rect = {0.1f, 0.2f, 0.3f, 0.4f};  // a preset viewport, kept when nothing is fitted
    // The second component changes the orthographic size and background colour, the first the
    // viewport rectangle.
    if (second)
      o->AddComponent<game::CameraAspectComponents2>();
    else
      o->AddComponent<CameraAspectComponents>();
    return cam;
  }
};

TEST_F(ScreenFit, TheViewportKeepsTheDesignAspectWithRoundedBars) {
  // On 1080x2340 the screen's aspect over the design's is 0.4615 / 0.5634 = 0.819, which rounds to
  // a height of 0.82; half of the remaining 0.181 rounds to a bar of 0.09. A wider screen gets
  // side bars instead: 1280x1136 is twice as wide as the design, so the width is 0.5 and each bar
  // 0.25.
  struct Case {
    int w, h;
    engine::Rect want;
  } cases[] = {
      {1080, 2340, {0, 0.09f, 1, 0.82f}},
      {1536, 2048, {0.12f, 0, 0.75f, 1}},
      {1080, 1920, {0, 0, 1, 1}},  // s rounds to 1
      {640, 1136, {0.1f, 0.2f, 0.3f, 0.4f}},
      {1280, 1136, {0.25f, 0, 0.5f, 1}},
  };
  // The 640x1136 row matches the design exactly and keeps the preset viewport, whereas 1080x1920,
  // with a ratio of 0.998, is fitted and gets the full rectangle.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto* cam = CameraWith(c.w, c.h, {0, 0, float(c.w), float(c.h)});
    EXPECT_FLOAT_EQ(cam->rect.x, c.want.x);
    EXPECT_FLOAT_EQ(cam->rect.y, c.want.y);
    EXPECT_FLOAT_EQ(cam->rect.width, c.want.width);
    EXPECT_FLOAT_EQ(cam->rect.height, c.want.height);
    // The component is used once: after one step it is gone from the camera, while the viewport it
    // set stays.
    Step();
    EXPECT_EQ(cam->GetComponent<CameraAspectComponents>(), nullptr);
    engine::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(ScreenFit, RoundingToTwoDecimalsSendsHalvesToEven) {
  // 0.125 and 0.375 are exact in binary, so these are true ties: 12.5 goes down to 12 and 37.5 up
  // to 38. Rounding halves up would give 0.13 for the first.
  EXPECT_FLOAT_EQ(CameraAspectComponents::Round2(0.125f), 0.12f);
  EXPECT_FLOAT_EQ(CameraAspectComponents::Round2(0.375f), 0.38f);
  // This is the unrounded bar of a 1080x2340 screen, and the next value the unrounded height of a
  // 1080x1920 one.
  EXPECT_FLOAT_EQ(CameraAspectComponents::Round2(0.0904f), 0.09f);
  EXPECT_FLOAT_EQ(CameraAspectComponents::Round2(0.99844f), 1.0f);
}

TEST_F(ScreenFit, TheOrthographicViewWidensOnlyOnNarrowScreens) {
  auto* narrow = CameraWith(1080, 2340, {0, 0, 1080, 2340}, true);
  // The size is half the view's height. 693.33 times the aspect 1080/2340 is 320, half of the 640
  // design width, so the full design width stays visible.
  EXPECT_NEAR(narrow->orthographicSize, 2340.0f / 1080.0f * 640 * 0.5f, 0.01f);
  EXPECT_NEAR(narrow->orthographicSize, 693.33f, 0.01f);
  EXPECT_EQ(narrow->backgroundColor, (engine::Color{0, 0, 0, 0.1f}));
  engine::DestroyImmediate(narrow->gameObject());
  // At 0.5625 this screen is slightly narrower than the design's 0.5634, yet it does not count as
  // narrow and the size stays at 5.
  auto* exact = CameraWith(1080, 1920, {0, 0, 1080, 1920}, true);
  exact->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
  EXPECT_FLOAT_EQ(exact->orthographicSize, 5);
  EXPECT_EQ(exact->backgroundColor, (engine::Color{0.2f, 0.3f, 0.4f, 1}));
}

TEST_F(ScreenFit, PanelAnchorsAreClampedIntoTheSafeArea) {
  // There is no camera in this test, so the anchors are plain fractions of the screen: 2250 / 2340
  // is about 0.96.
  world().SetScreen(1080, 2340, {0, 0, 1080, 2250});  // a notch at the top
  auto* full = engine::CreateObject("Full");
  full->rect.Stretch();
  full->AddComponent<game::SafeAreaBounds>();
  EXPECT_EQ(full->rect.anchorMin, (engine::Vector2{0, 0}));
  EXPECT_FLOAT_EQ(full->rect.anchorMax.x, 1);
  EXPECT_FLOAT_EQ(full->rect.anchorMax.y, 2250.0f / 2340.0f);
  auto* inside = engine::CreateObject("Inside");
  // These anchors already lie inside the safe area on both axes, so clamping must leave them
  // exactly as they are.
  inside->rect.anchorMin = {0.2f, 0.3f};
  inside->rect.anchorMax = {0.8f, 0.7f};
  inside->AddComponent<game::SafeAreaBounds>();
  EXPECT_EQ(inside->rect.anchorMin, (engine::Vector2{0.2f, 0.3f}));
  EXPECT_EQ(inside->rect.anchorMax, (engine::Vector2{0.8f, 0.7f}));
  // A side inset moves the horizontal anchors.
  world().SetScreen(2340, 1080, {120, 0, 2100, 1080});
  // The safe area runs from 120 to 120 + 2100 = 2220 pixels, so both horizontal anchors move
  // inwards.
  auto* side = engine::CreateObject("Side");
  side->rect.Stretch();
  side->AddComponent<game::SafeAreaBounds>();
  EXPECT_FLOAT_EQ(side->rect.anchorMin.x, 120.0f / 2340);
  EXPECT_FLOAT_EQ(side->rect.anchorMax.x, 2220.0f / 2340);
}

TEST_F(ScreenFit, OnALetterboxedPictureOnlyTheInsetOverlappingItCounts) {
  // Anchors here are fractions of the fitted picture, not of the screen. In "notch past the bar"
  // the picture starts at 210.6 px and is 0.82 x 2340 = 1918.8 px high. The safe top at 2040 px
  // gives (2040 - 210.6) / 1918.8 = 0.953, while the 80 px bottom inset ends inside the lower bar
  // and counts for nothing.
  struct Case {
    const char* name;
    int w, h;
    engine::Rect safe;  // pixels, origin bottom-left
    engine::Vector2 min, max;
  } cases[] = {
      // bars of 0.09 x 2340 = 210.6 px: a 100 px notch lies in the top bar
      {"notch in the bar", 1080, 2340, {0, 0, 1080, 2240}, {0, 0}, {1, 1}},
      {"notch past the bar",
       1080,
       2340,
       {0, 80, 1080, 1960},
       {0, 0},
       {1, (2040 - 210.6f) / 1918.8f}},
      {"iPhone insets", 1170, 2532, {0, 102, 1170, 2289}, {0, 0}, {1, 1}},
      // side bars of 0.12 x 1536 = 184.3 px
      {"side inset past the bar",
       1536,
       2048,
       {200, 0, 1136, 2048},
       {(200 - 184.32f) / 1152, 0},
       {(1336 - 184.32f) / 1152, 1}},
      {"no bars", 640, 1136, {0, 0, 640, 1100}, {0, 0}, {1, 1100.0f / 1136}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* cam = CameraWith(c.w, c.h, c.safe);
    // CameraWith's preset would survive on the "no bars" screen, and the panel would be measured
    // against a picture of 0.3 by 0.4. Starting from the full rectangle avoids that.
    cam->rect = {0, 0, 1, 1};
    cam->rect = CameraAspectComponents::Viewport(640, 1136, c.w, c.h, cam->rect);
    auto* panel = engine::CreateObject("Panel");
    panel->rect.Stretch();
    panel->AddComponent<game::SafeAreaBounds>();
    EXPECT_NEAR(panel->rect.anchorMin.x, c.min.x, 1e-4);
    EXPECT_NEAR(panel->rect.anchorMin.y, c.min.y, 1e-4);
    EXPECT_NEAR(panel->rect.anchorMax.x, c.max.x, 1e-4);
    EXPECT_NEAR(panel->rect.anchorMax.y, c.max.y, 1e-4);
    // Panel and camera go before the next row, so that its panel is measured against its own
    // camera.
    engine::DestroyImmediate(panel);
    engine::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(ScreenFit, TheLogPanelColoursMessagesByType) {
  auto* o = engine::CreateObject("Log");
  auto* text = o->AddComponent<engine::Text>();
  o->AddComponent<game::LogText>();
  // An empty message adds nothing, not even a line break.
  engine::Debug::Log("");
  EXPECT_EQ(text->text, "");
  engine::Debug::Log("plain");
  engine::Debug::LogWarning("careful");
  engine::Debug::LogError("broken");
  engine::Debug::LogException("boom", "at Frame()");
  EXPECT_EQ(text->text,
            "plain\n<color=yellow>careful</color>\n<color=red>broken</color>\n"
            "<color=red>boom\nat Frame()</color>\n");
  // A warning keeps its trace out; an assert with one gets it.
  auto* log = o->GetComponent<game::LogText>();
  // The handler is called directly from here on, so the test can pass a trace with types of its
  // choice.
  text->text.clear();
  log->OnLogMessage("w", "trace", engine::LogType::Warning);
  log->OnLogMessage("a", "trace", engine::LogType::Assert);
  EXPECT_EQ(text->text, "<color=yellow>w</color>\n<color=red>a\ntrace</color>\n");
}

TEST_F(ScreenFit, ADestroyedLogPanelReceivesNothing) {
  auto* o = engine::CreateObject("Log");
  o->AddComponent<engine::Text>();
  o->AddComponent<game::LogText>();
  // This text belongs to another object and has to stay empty, so the late message must not end up
  // there either.
  auto* other = engine::CreateObject("Other")->AddComponent<engine::Text>();
  engine::DestroyImmediate(o);
  Step();
  engine::Debug::LogError("after");  // must not reach the destroyed panel (ASan checks)
  EXPECT_EQ(other->text, "");
}

TEST_F(ScreenFit, ThePrinterCopiesTheTransformEachFrame) {
  auto* o = engine::CreateObject("Box");
  o->rect.Place({0.5f, 0.5f}, {10, 20}, {30, 40});
  o->rect.localScale = {2, 3, 1};
  auto* p = o->AddComponent<game::LocalPositionPrinter>();
  Step(2);  // the layout of a frame comes after its updates
  EXPECT_EQ(p->LocalPosition, (engine::Vector3{10, 20, 0}));
  EXPECT_EQ(p->LocalScale, (engine::Vector3{2, 3, 1}));
  EXPECT_EQ(p->RectSizeDelta, (engine::Vector2{30, 40}));
  // The rectangle is relative to the pivot: with the pivot in the middle, a 30 by 40 box starts at
  // -15, -20.
  EXPECT_EQ(p->RectData, (engine::Rect{-15, -20, 30, 40}));
  // A string and an int are both accepted; nothing is compared, the calls just have to return.
  game::DDebug::DebugLog("nothing");
  game::DDebug::DebugLog(3);
}

}  // namespace
