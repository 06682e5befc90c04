// ui_test.cpp: tap routing through the event system, topmost element, grid and scroll layout.
#include <gtest/gtest.h>

#include "engine/automation.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "tests/support/engine_fixture.h"

namespace {

// Sends taps, back presses, drags and wheel turns through a hand-built world to see which button
// answers, and checks where layout, drawing and the state dump put things. A test creates its
// objects, queues events through TapAt or straight into pendingInput, and lets Step run the frame
// that handles them. Positions are worked out in canvas units from rect.world, which needs a
// Layout first, and CanvasToScreen turns them into the screen pixels that input events use.
class Ui : public testsupport::EngineTest {
 protected:
  // pos is the offset from the parent's centre. The listener keeps the raw hits pointer, so the
  // counter must outlive the last frame in which the button can be pressed.
  engine::GameObject* MakeButton(const std::string& name, engine::GameObject* parent, int* hits,
                                 engine::Vector2 pos) {
    auto* o = engine::CreateObject(name, parent);
    o->rect.Place({0.5f, 0.5f}, pos, {200, 100});
    o->AddComponent<engine::Image>();
    o->AddComponent<engine::Button>()->AddListener([hits] { ++*hits; });
    return o;
  }
  // Taps the centre of o, not o itself: the event is routed by position, so whatever lies on top
  // there receives it. Layout runs first because the centre comes from rect.world. Down and up
  // share one point, so the tap cannot pass for a drag.
  void TapAt(engine::GameObject* o) {
    world().Layout();
    const auto& r = o->rect.world;
    auto p = world().CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    world().pendingInput().push_back({engine::InputEvent::Type::PointerDown, p.x, p.y});
    world().pendingInput().push_back({engine::InputEvent::Type::PointerUp, p.x, p.y});
    Step();
  }
};

TEST_F(Ui, TapsNeedAnActiveEventSystem) {
  auto* es = engine::CreateObject("EventSystem");
  es->AddComponent<engine::EventSystem>();
  auto* canvas = engine::CreateObject("Canvas");
  canvas->rect.Stretch();
  int hits = 0;
  auto* b = MakeButton("b", canvas, &hits, {0, 0});
  TapAt(b);
  EXPECT_EQ(hits, 1);
  // A tap made while the event system is off is dropped, not held back: after it is switched on
  // again the next tap takes the count from 1 to 2, not to 3.
  es->SetActive(false);
  TapAt(b);
  EXPECT_EQ(hits, 1);
  es->SetActive(true);
  TapAt(b);
  EXPECT_EQ(hits, 2);
}

TEST_F(Ui, TapGoesToTheTopmostElementOnly) {
  engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  auto* canvas = engine::CreateObject("Canvas");
  canvas->rect.Stretch();
  int under = 0, over = 0;
  // With a width of 200, under spans x from -100 to 100 and over from -50 to 150, so the tap at x
  // = 0 falls inside both.
  auto* a = MakeButton("under", canvas, &under, {0, 0});
  MakeButton("over", canvas, &over, {50, 0});  // later sibling: drawn on top, overlaps
  TapAt(a);                                    // the centre of `under` is covered by `over`
  EXPECT_EQ(under, 0);
  EXPECT_EQ(over, 1);
  // A plain image covering a button blocks it too; one that isn't a raycast target doesn't.
  auto* cover = engine::CreateObject("cover", canvas);
  cover->rect.Stretch();
  auto* img = cover->AddComponent<engine::Image>();
  TapAt(a);
  EXPECT_EQ(over, 1);
  img->raycastTarget = false;
  TapAt(a);
  EXPECT_EQ(over, 2);
}

TEST_F(Ui, BackPressesTheReachableBackButtonOnTop) {
  engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  auto* canvas = engine::CreateObject("Canvas");
  canvas->rect.Stretch();
  int screen = 0, dialog = 0, other = 0;
  MakeButton("Other", canvas, &other, {0, 300});
  auto* back = MakeButton("Back", canvas, &screen, {0, -300});
  back->GetComponent<engine::Button>()->back = true;
  std::vector<std::string> tapped;
  world().onTap = [&](const std::string& path) { tapped.push_back(path); };
  // A back event carries no position, unlike a tap, so its target has to come from the buttons'
  // back flags and from what covers them.
  auto pressBack = [&] {
    world().Layout();
    world().pendingInput().push_back({engine::InputEvent::Type::Back});
    Step();
  };
  pressBack();
  EXPECT_EQ(screen, 1);
  EXPECT_EQ(other, 0);
  // A dialog over the screen: its own back button, and the screen's is covered.
  auto* dim = engine::CreateObject("Dialog", canvas);
  dim->rect.Stretch();
  dim->AddComponent<engine::Image>();
  auto* cancel = MakeButton("Cancel", dim, &dialog, {0, 0});
  cancel->GetComponent<engine::Button>()->back = true;
  pressBack();
  EXPECT_EQ(dialog, 1);
  EXPECT_EQ(screen, 1);
  cancel->GetComponent<engine::Button>()->interactable = false;  // covered, and none of its own
  pressBack();
  EXPECT_EQ(dialog + screen, 2);
  EXPECT_EQ(tapped, (std::vector<std::string>{"Canvas/Back", "Canvas/Dialog/Cancel"}));
}

// A stepped graphic is drawn in its steps, its own colour untouched (the dump reads that).
TEST_F(Ui, AGraphicWithColourStepsIsDrawnAtTheNearestStep) {
  using engine::Color;
  // The expected values round alpha to the nearest step and scale the colour by the same ratio.
  // With 4 steps, alpha 0.3 gives 1.2, rounded to 1, so 0.25, and red goes from 0.15 to 0.15 *
  // 0.25 / 0.3 = 0.125. Alpha 0.4 gives 1.6, rounded to 2, so 0.5; alpha 0.1 gives 0.4, rounded to
  // 0.
  struct Case {
    const char* name;
    Color in;
    int steps;
    Color out;
  } cases[] = {
      {"no steps: exact", {0.3f, 0.2f, 0.1f, 0.37f}, 0, {0.3f, 0.2f, 0.1f, 0.37f}},
      {"opaque: exact", {0.3f, 0.2f, 0.1f, 1}, 4, {0.3f, 0.2f, 0.1f, 1}},
      // A fade from transparent black keeps to its line: the whole colour scales.
      {"faded in", {0.5f * 0.3f, 0, 0.3f, 0.3f}, 4, {0.5f * 0.25f, 0, 0.25f, 0.25f}},
      {"rounded up", {0.4f, 0.4f, 0.4f, 0.4f}, 4, {0.5f, 0.5f, 0.5f, 0.5f}},
      {"below half a step: not drawn", {1, 1, 1, 0.1f}, 4, {0, 0, 0, 0}},
  };
  auto* canvas = engine::CreateObject("Canvas");
  canvas->rect.Stretch();
  auto* o = engine::CreateObject("Glow", canvas);
  o->rect.Stretch();
  auto* img = o->AddComponent<engine::Image>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    img->color = c.in;
    img->colorSteps = c.steps;
    const Color shown = engine::SteppedColor(c.in, c.steps);
    EXPECT_NEAR(shown.r, c.out.r, 1e-3f);
    EXPECT_NEAR(shown.g, c.out.g, 1e-3f);
    EXPECT_NEAR(shown.b, c.out.b, 1e-3f);
    EXPECT_FLOAT_EQ(shown.a, c.out.a);
    const engine::DrawList list = world().BuildDrawList();
    // A colour stepped to alpha 0 yields no draw command at all, not an invisible one. The ASSERT
    // also guards the access to cmds[0] below.
    ASSERT_EQ(list.cmds.size(), c.out.a > 0 ? 1u : 0u);
    if (c.out.a > 0) {
      EXPECT_EQ(list.cmds[0].color, shown);
    }
    EXPECT_EQ(img->color, c.in);
  }
}

TEST_F(Ui, GridPlacesActiveChildrenByCellSize) {
  auto* grid = engine::CreateObject("Grid");
  grid->rect.Place({0.5f, 0.5f}, {0, 0}, {600, 800});
  auto* g = grid->AddComponent<engine::GridLayoutGroup>();
  // 600 / 200 gives three columns. With cells[1] inactive, cells 0, 2 and 3 fill the first row and
  // cells[4] opens the second at y = 350.
  g->cellSize = {200, 350};
  std::vector<engine::GameObject*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(engine::CreateObject("c", grid));
  cells[1]->SetActive(false);  // inactive children take no cell
  world().Layout();
  const auto& area = grid->rect.world;
  auto topLeft = [&](engine::GameObject* c) {
    return engine::Vector2{c->rect.world.x - area.x, area.yMax() - c->rect.world.yMax()};
  };
  EXPECT_EQ(topLeft(cells[0]), (engine::Vector2{0, 0}));
  EXPECT_EQ(topLeft(cells[2]), (engine::Vector2{200, 0}));
  EXPECT_EQ(topLeft(cells[3]), (engine::Vector2{400, 0}));
  EXPECT_EQ(topLeft(cells[4]), (engine::Vector2{0, 350}));
  EXPECT_FLOAT_EQ(cells[4]->rect.world.width, 200);
  EXPECT_FLOAT_EQ(cells[4]->rect.world.height, 350);
  // 600 / 110 leaves room for five columns, so the four active cells share one row and cells[4],
  // the fourth, starts at 3 * 110 = 330.
  g->cellSize = {110, 175};  // a new size re-flows at the next layout
  world().Layout();
  EXPECT_EQ(topLeft(cells[4]), (engine::Vector2{330, 0}));
}

TEST_F(Ui, CanvasFitsTheDesignIntoTheCameraViewport) {
  world().SetScreen(1080, 2340, {0, 0, 1080, 2340});
  auto* cam = engine::CreateObject("Main Camera")->AddComponent<engine::Camera>();
  // The bands above and below are equal (0.09 + 0.82 + 0.09 = 1), so the viewport starts 210.6 px
  // in, whichever edge it is counted from.
  cam->rect = {0, 0.09f, 1, 0.82f};
  auto* full = engine::CreateObject("full");
  full->rect.Stretch();
  world().Layout();
  auto vp = world().viewportPixels();
  EXPECT_NEAR(vp.y, 2340 * 0.09, 0.5);
  EXPECT_NEAR(vp.h, 2340 * 0.82, 0.5);
  auto tl = world().CanvasToScreen({full->rect.world.x, full->rect.world.yMax()});
  EXPECT_NEAR(tl.y, vp.y, 0.5);
  EXPECT_NEAR(full->rect.world.width * world().canvasScale(), 1080, 0.5);
}

// Scripts check layout from the dump: the rectangle is in screen pixels, origin top-left,
// letterbox offset and canvas scale applied.
TEST_F(Ui, DumpGivesEachObjectItsScreenRectangle) {
  world().SetScreen(1080, 2340, {0, 0, 1080, 2340});
  auto* cam = engine::CreateObject("Main Camera")->AddComponent<engine::Camera>();
  cam->rect = {0, 0.1f, 1, 0.8f};  // 1872 px tall viewport from y = 234
  auto* box = engine::CreateObject("box");
  // With anchor and pivot both at the top left, the box's corner sits 20 units right of and 40
  // below the canvas corner. The offset is -40 because canvas y grows upwards; the dump counts
  // downwards, hence the + 40 in the check.
  box->rect.Place({0, 1}, {20, -40}, {100, 50});
  box->rect.pivot = {0, 1};
  world().Layout();
  engine::Json dump = engine::DumpState(world());
  engine::Json rect;
  for (auto& o : dump["objects"])
    if (o["path"] == "box") rect = o["rect"];
  ASSERT_TRUE(rect.is_array());
  float s = world().canvasScale();
  auto vp = world().viewportPixels();
  EXPECT_NEAR(rect[0].get<double>(), vp.x + 20 * s, 0.02);
  EXPECT_NEAR(rect[1].get<double>(), vp.y + 40 * s, 0.02);
  EXPECT_NEAR(rect[2].get<double>(), 100 * s, 0.02);
  EXPECT_NEAR(rect[3].get<double>(), 50 * s, 0.02);
}

TEST_F(Ui, ScrollViewMovesItsContent) {
  auto* view = engine::CreateObject("view");
  view->rect.Place({0.5f, 0.5f}, {0, 0}, {400, 300});
  auto* content = engine::CreateObject("content", view);
  // The content hangs from the view's top edge and takes its width. At 900 tall in a view of 300
  // it has 600 units to scroll: position 1 lines up the tops, 0 the bottoms.
  content->rect.anchorMin = {0, 1};
  content->rect.anchorMax = {1, 1};
  content->rect.pivot = {0.5f, 1};
  content->rect.sizeDelta = {0, 900};
  auto* sr = view->AddComponent<engine::ScrollRect>();
  sr->content = content;
  world().Layout();
  EXPECT_FLOAT_EQ(content->rect.world.yMax(), view->rect.world.yMax());
  sr->verticalNormalizedPosition = 0;
  world().Layout();
  EXPECT_FLOAT_EQ(content->rect.world.y, view->rect.world.y);
}

// The list scrolls from anywhere over it: a drag that starts in a gap between its cards, or the
// wheel at the pointer; the wheel elsewhere leaves it alone.
TEST_F(Ui, ScrollViewScrollsFromItsGapsAndByTheWheelAtThePointer) {
  engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  auto* canvas = engine::CreateObject("Canvas");
  canvas->rect.Stretch();
  auto* view = engine::CreateObject("view", canvas);
  view->rect.Place({0.5f, 0.5f}, {0, 0}, {400, 300});
  auto* content = engine::CreateObject("content", view);
  content->rect.anchorMin = {0, 1};
  content->rect.anchorMax = {1, 1};
  content->rect.pivot = {0.5f, 1};
  content->rect.sizeDelta = {0, 900};
  int hits = 0;
  auto* left = MakeButton("left", content, &hits, {-100, -60});
  left->rect.sizeDelta = {150, 100};
  MakeButton("right", content, &hits, {100, -60})->rect.sizeDelta = {150, 100};
  auto* sr = view->AddComponent<engine::ScrollRect>();
  sr->content = content;
  world().Layout();
  const auto& r = view->rect.world;
  // The gap between the two cards, and a point outside the view.
  auto gap = world().CanvasToScreen({r.x + r.width / 2, r.yMax() - 60});
  auto outside = world().CanvasToScreen({r.x + r.width / 2, r.y - 40});
  const float s = world().canvasScale();
  using T = engine::InputEvent::Type;
  auto& in = world().pendingInput();
  in.push_back({T::PointerDown, gap.x, gap.y});
  // Screen y grows downwards, so this drag goes up, and the scale turns 150 canvas units into
  // pixels. The content follows by 150 of its 600 units of overflow, leaving position 0.75.
  in.push_back({T::PointerMove, gap.x, gap.y - 150 * s});
  in.push_back({T::PointerUp, gap.x, gap.y - 150 * s});
  Step();
  EXPECT_NEAR(sr->verticalNormalizedPosition, 1 - 150.0f / 600, 0.02);
  EXPECT_EQ(hits, 0);

  engine::InputEvent wheel{T::Wheel, outside.x, outside.y};
  // Outside the view this turn must leave the position at 0.75. At the gap the same turn moves the
  // list 120 units on, from 150 to 270 of 600, to position 0.55.
  wheel.wheel = -2;
  in.push_back(wheel);
  Step();
  EXPECT_NEAR(sr->verticalNormalizedPosition, 1 - 150.0f / 600, 0.02);
  wheel.x = gap.x;
  wheel.y = gap.y;
  in.push_back(wheel);
  Step();
  EXPECT_NEAR(sr->verticalNormalizedPosition, 1 - 270.0f / 600, 0.02);
  // A tap on a card still reaches the card.
  TapAt(left);
  // The card's centre lies 450 + 60 = 510 units below the content's top. With 270 scrolled away it
  // is 240 below the view's top, inside the view's height of 300.
  EXPECT_EQ(hits, 1);
}

}  // namespace
