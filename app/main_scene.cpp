// main_scene.cpp: the game screen: header with progress and the last hire, timer bar, the
// portrait grid, the warning border and the result panel.
#include <tuple>

#include "app/scene_builders.h"
#include "app/ui_art.h"
#include "app/ui_kit.h"
#include "engine/world.h"
#include "game/page_controller.h"
#include "game/panel_controller.h"
#include "game/screen_fit.h"
#include "game/screen_music.h"

namespace app {
namespace {

using engine::GameObject;
using engine::Vector2;
using P = engine::AnimCurve::Prop;
namespace c = ui::color;

constexpr int kGridSlots = 36;
constexpr int kResultSlots = 200;
constexpr float kBoardWidth = 620;
constexpr float kBoardHeight = 800;

std::shared_ptr<engine::AnimatorController> SlotAnimations() {
  auto ctl = std::make_shared<engine::AnimatorController>();
  ctl->defaultState = "idle";
  // A red flush and a shake, back to normal by the time input returns.
  auto miss = ui::Clip(
      "missEffect", 0.5f,
      {engine::Curve("", P::ColorG, {{0, 1}, {0.06f, 0.38f}, {0.35f, 0.5f}, {0.5f, 1}}),
       engine::Curve("", P::ColorB, {{0, 1}, {0.06f, 0.38f}, {0.35f, 0.5f}, {0.5f, 1}}),
       engine::Curve(
           "", P::ScaleX,
           {{0, 1}, {0.06f, 0.88f}, {0.14f, 1.07f}, {0.22f, 0.95f}, {0.3f, 1.02f}, {0.4f, 1}}),
       engine::Curve("", P::ScaleY, {{0, 1}, {0.06f, 0.93f}, {0.2f, 1.02f}, {0.4f, 1}})});
  ctl->states.push_back({"idle", nullptr, 1, ""});
  ctl->states.push_back({"missEffect", miss, 1, "idle"});
  return ctl;
}

std::shared_ptr<engine::AnimatorController> ScreenAnimations() {
  auto ctl = std::make_shared<engine::AnimatorController>();
  ctl->defaultState = "intro";
  auto intro =
      ui::Clip("intro", 1.05f,
               {engine::Curve("Intro", P::Active, ui::OffAt(1.05f)),
                engine::Curve("Intro", P::GroupAlpha, {{0, 0}, {0.12f, 1}, {0.85f, 1}, {1.05f, 0}}),
                engine::Curve("Intro/Ribbon", P::Scale, {{0, 0.6f}, {0.22f, 1.08f}, {0.32f, 1}}),
                engine::Curve("Intro/Ribbon/Ready", P::Alpha, {{0, 1}, {0.55f, 1}, {0.6f, 0}}),
                engine::Curve("Intro/Ribbon/Go", P::Alpha, {{0, 0}, {0.58f, 0}, {0.63f, 1}}),
                engine::Curve("Intro/Ribbon/Go", P::Scale, {{0, 1.4f}, {0.6f, 1.4f}, {0.75f, 1}})});
  auto correct =
      ui::Clip("correct", 0.6f,
               {engine::Curve("SafeArea/Header/Hired/Chara", P::Scale,
                              {{0, 1.6f}, {0.16f, 0.92f}, {0.26f, 1}}),
                engine::Curve("SafeArea/Header/Hired/Stamp", P::Active, ui::OffAt(0.6f)),
                engine::Curve("SafeArea/Header/Hired/Stamp", P::Scale, {{0, 2.2f}, {0.14f, 1}}),
                engine::Curve("SafeArea/Header/Hired/Stamp", P::GroupAlpha,
                              {{0, 0}, {0.1f, 1}, {0.45f, 1}, {0.6f, 0}}),
                engine::Curve("SafeArea/TimerBar/Bonus", P::Active, ui::OffAt(0.6f)),
                engine::Curve("SafeArea/TimerBar/Bonus", P::PosY, {{0, -10}, {0.6f, 26}}),
                engine::Curve("SafeArea/TimerBar/Bonus", P::GroupAlpha,
                              {{0, 0}, {0.08f, 1}, {0.4f, 1}, {0.6f, 0}})});
  // The miss effect plays for half a second before the panel comes up over the grid.
  auto result = [](const std::string& name, std::vector<engine::AnimEvent> events) {
    return ui::Clip(
        name, 0.95f,
        {engine::Curve("ResultPanel", P::Active, ui::OnAt(0.5f)),
         engine::Curve("ResultPanel", P::GroupAlpha, {{0, 0}, {0.5f, 0}, {0.75f, 1}}),
         engine::Curve("ResultPanel/Card", P::PosY,
                       {{0, -160}, {0.5f, -160}, {0.85f, 10}, {0.95f, 0}}),
         engine::Curve("ResultPanel/Card", P::Scale, {{0, 0.9f}, {0.5f, 0.9f}, {0.85f, 1}})},
        std::move(events));
  };
  ctl->states.push_back({"intro", intro, 1, "idle"});
  ctl->states.push_back({"idle", nullptr, 1, ""});
  ctl->states.push_back({"correct", correct, 1, "idle"});
  ctl->states.push_back({"result", result("result", {}), 1, ""});
  // The ad break of every second run: the interstitial action, paced by the ad requests.
  ctl->states.push_back(
      {"cm_result", result("cm_result", {{0.5f, "ViewInterstitial", ""}}), 1, ""});
  for (const char* from : {"intro", "idle", "correct"})
    ctl->transitions.push_back({from, "correct", "", true, "correct"});
  ctl->transitions.push_back({"", "result", "", true, "result"});
  ctl->transitions.push_back({"", "cm_result", "", true, "cm_result"});
  return ctl;
}

void BuildHeader(GameObject* safe, game::PanelController* pc) {
  GameObject* header = ui::Node("Header", safe);
  header->rect.Place({0.5f, 1}, {0, 0}, {640, 150});
  header->rect.pivot = {0.5f, 1};
  GameObject* band = ui::Node("Band", header);
  band->rect.Place({0.5f, 1}, {0, 40}, {640, 180});  // rounded bottom; the top runs off screen
  ui::Panel(band, c::kNavy, 36);

  ui::ButtonStyle back;
  back.face = ui::WithAlpha(c::kWhite, 0.14f);
  back.fontSize = 28;
  back.radius = 24;
  back.shadow = false;
  ui::MakeButton(header, "BackButton", "返回", {0, 1}, {24, -40}, {116, 64}, back,
                 [] { ui::FadeTo("Title"); });
  header->Find("BackButton")->rect.pivot = {0, 1};

  GameObject* prog = ui::Node("Progress", header);
  prog->rect.Place({0.5f, 1}, {0, -22}, {260, 100});
  prog->rect.pivot = {0.5f, 1};
  GameObject* num = ui::Fill("Number", prog);
  pc->_proglessNumText = ui::Label(num, "1", 72, c::kGold, engine::TextAnchor::MiddleCenter, true);
  for (auto [name, text, x] : {std::tuple{"Before", "第", -104.0f}, {"After", "题", 104.0f}}) {
    GameObject* o = ui::Node(name, prog);
    o->rect.Place({0.5f, 0.5f}, {x, -4}, {50, 50});
    ui::Label(o, text, 30, ui::WithAlpha(c::kWhite, 0.8f), engine::TextAnchor::MiddleCenter, true);
  }

  GameObject* hired = ui::Node("Hired", header);
  hired->rect.Place({1, 1}, {-24, -14}, {84, 122});
  hired->rect.pivot = {1, 1};
  GameObject* frame = ui::Node("Frame", hired);
  frame->rect.Stretch();
  ui::Panel(frame, c::kWhite, 14);
  GameObject* chara = ui::Node("Chara", hired);
  chara->rect.Stretch(4, 4, 4, 4);
  auto* ci = chara->AddComponent<engine::Image>();
  ci->color = ui::WithAlpha(c::kNavy, 0.12f);
  ci->preserveAspect = true;
  pc->_charaImage = ci;
  GameObject* stamp = ui::Node("Stamp", hired);
  stamp->rect.Place({0.5f, 0.5f}, {-58, -30}, {86, 86});
  stamp->AddComponent<engine::CanvasGroup>();
  stamp->AddComponent<engine::Image>()->sprite = art::Circle(86);
  stamp->GetComponent<engine::Image>()->color = c::kCoral;
  ui::Label(ui::Fill("Text", stamp), "录取", 28, c::kWhite, engine::TextAnchor::MiddleCenter, true);
  stamp->SetActive(false);
}

void BuildTimer(GameObject* safe, game::PanelController* pc) {
  GameObject* bar = ui::Node("TimerBar", safe);
  bar->rect.Place({0.5f, 1}, {0, -172}, {580, 40});
  bar->rect.pivot = {0.5f, 1};
  GameObject* track = ui::Node("Track", bar);
  track->rect.Stretch();
  ui::Panel(track, ui::WithAlpha(c::kNavy, 0.14f), 20);
  GameObject* fill = ui::Node("Fill", bar);
  fill->rect.Stretch(44, 6, 8, 6);
  auto* fi = fill->AddComponent<engine::Image>();
  fi->sprite = art::Pill(1056, 56);
  fi->color = c::kTeal;
  fi->fillMethod = engine::FillMethod::Horizontal;
  pc->_timerImage = fi;
  GameObject* clock = ui::Node("Clock", bar);
  clock->rect.Place({0, 0.5f}, {-6, 0}, {56, 56});
  clock->rect.pivot = {0, 0.5f};
  auto* face = clock->AddComponent<engine::Image>();
  face->sprite = art::Circle(56);
  face->color = c::kNavy;
  GameObject* hands = ui::Fill("Hands", clock);
  hands->rect.Stretch(9, 9, 9, 9);
  hands->AddComponent<engine::Image>()->sprite = art::Clock(76);

  GameObject* bonus = ui::Node("Bonus", bar);
  bonus->rect.Place({1, 0.5f}, {-10, -10}, {120, 40});
  bonus->rect.pivot = {1, 0.5f};
  bonus->AddComponent<engine::CanvasGroup>();
  ui::Label(bonus, "+5秒", 30, c::kCoral, engine::TextAnchor::MiddleRight, true);
  bonus->SetActive(false);

  GameObject* hint = ui::Node("Hint", safe);
  hint->rect.Place({0.5f, 1}, {0, -220}, {600, 36});
  hint->rect.pivot = {0.5f, 1};
  ui::Label(hint, "找出与众不同的应聘者，点击录取!", 26, c::kMuted);
}

void BuildBoard(GameObject* safe, game::PanelController* pc) {
  GameObject* board = ui::Node("Board", safe);
  board->rect.Place({0.5f, 1}, {0, -266}, {kBoardWidth + 12, kBoardHeight + 12});
  board->rect.pivot = {0.5f, 1};
  GameObject* tray = ui::Fill("Tray", board);
  ui::Panel(tray, ui::WithAlpha(c::kNavy, 0.07f), 26)->raycastTarget = false;

  GameObject* grid = ui::Node("Grid", board);
  grid->rect.Stretch(6, 6, 6, 6);
  auto* g = grid->AddComponent<engine::GridLayoutGroup>();
  g->cellSize = game::PanelController::kBaseCellSize;
  g->spacing = {8, 8};
  g->childAlignment = engine::TextAnchor::MiddleCenter;
  pc->_gridLayoutGroup = g;
  auto slotAnims = SlotAnimations();
  engine::Ref<game::PanelController> ctl(pc);
  for (int i = 0; i < kGridSlots; ++i) {
    GameObject* slot = ui::Node("Slot", grid);
    auto* img = slot->AddComponent<engine::Image>();
    img->preserveAspect = true;
    auto* btn = slot->AddComponent<engine::Button>();
    btn->pressedTint = 0.9f;
    engine::Ref<engine::Button> self(btn);
    btn->AddListener([ctl, self] {
      if (ctl && self) ctl->click(self.get());
    });
    slot->AddComponent<engine::Animator>()->controller = slotAnims;
    slot->SetActive(false);
    pc->_imageList.emplace_back(img);
  }

  GameObject* msg = ui::Node("Message", board);
  msg->rect.Stretch(40, 0, 40, 0);
  pc->_messageText = ui::Label(msg, "", 34, c::kNavy, engine::TextAnchor::MiddleCenter, true);
  msg->SetActive(false);
}

void BuildIntro(GameObject* panel) {
  GameObject* intro = ui::Fill("Intro", panel);
  intro->AddComponent<engine::CanvasGroup>();
  GameObject* dim = ui::Fill("Dim", intro);
  ui::Panel(dim, ui::WithAlpha(c::kNavyDeep, 0.35f), 0)->raycastTarget = false;
  GameObject* ribbon = ui::Node("Ribbon", intro);
  ribbon->rect.Place({0.5f, 0.5f}, {0, 40}, {640, 170});
  ui::Panel(ribbon, c::kCoral, 0)->raycastTarget = false;
  GameObject* ready = ui::Fill("Ready", ribbon);
  ui::Label(ready, "面试准备…", 64, c::kWhite, engine::TextAnchor::MiddleCenter, true);
  GameObject* go = ui::Fill("Go", ribbon);
  auto* t = ui::Label(go, "开始!", 84, c::kWhite, engine::TextAnchor::MiddleCenter, true);
  t->color.a = 0;
}

void BuildResult(GameObject* panel, game::PanelController* pc) {
  GameObject* result = ui::Fill("ResultPanel", panel);
  result->AddComponent<engine::CanvasGroup>();
  GameObject* dim = ui::Fill("Dim", result);
  ui::Panel(dim, ui::WithAlpha(c::kNavyDeep, 0.62f), 0);  // blocks the grid below

  GameObject* card = ui::Node("Card", result);
  card->rect.Place({0.5f, 0.5f}, {0, 0}, {584, 930});
  ui::ShadowFor(card, {0.5f, 0.5f}, {0, 0}, {584, 930}, 34);
  GameObject* face = ui::Fill("Face", card);
  ui::Panel(face, c::kCream, 34);

  GameObject* ribbon = ui::Node("Ribbon", card);
  ribbon->rect.Place({0.5f, 1}, {0, 30}, {330, 72});
  ui::Panel(ribbon, c::kNavy, 36);
  ui::Label(ui::Fill("Text", ribbon), "面试结束", 36, c::kWhite, engine::TextAnchor::MiddleCenter,
            true);

  GameObject* count = ui::Node("ResultText", card);
  count->rect.Place({0.5f, 1}, {0, -62}, {540, 100});
  pc->_resultText = ui::Label(count, "", 70, c::kCoral, engine::TextAnchor::MiddleCenter, true);
  GameObject* cap = ui::Node("Caption", card);
  cap->rect.Place({0.5f, 1}, {0, -162}, {540, 36});
  ui::Label(cap, "本轮录取的应聘者", 26, c::kMuted);

  GameObject* view = ui::Node("Scroll", card);
  view->rect.Place({0.5f, 1}, {0, -206}, {536, 470});
  ui::Panel(view, c::kWhite, 22);
  auto* sr = view->AddComponent<engine::ScrollRect>();
  GameObject* content = ui::Node("Content", view);
  content->rect.anchorMin = {0, 1};
  content->rect.anchorMax = {1, 1};
  content->rect.pivot = {0.5f, 1};
  content->rect.sizeDelta = {0, 0};
  auto* g = content->AddComponent<engine::GridLayoutGroup>();
  g->cellSize = {92, 146};
  g->spacing = {8, 10};
  g->padLeft = g->padRight = 12;
  g->padTop = g->padBottom = 14;
  g->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 5;
  g->fitHeight = true;
  sr->content = content;
  pc->scrollRect = sr;
  for (int i = 0; i < kResultSlots; ++i) {
    GameObject* slot = ui::Node("Hire", content);
    auto* img = slot->AddComponent<engine::Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    slot->SetActive(false);
    pc->_resultImageList.emplace_back(img);
  }

  ui::ButtonStyle retry;
  retry.fontSize = 40;
  ui::MakeButton(card, "RetryButton", "再来一局", {0.5f, 0}, {0, 150}, {480, 100}, retry,
                 [] { ui::FadeTo("Main"); });
  ui::ButtonStyle list;
  list.face = c::kTeal;
  list.fontSize = 30;
  ui::MakeButton(card, "ListButton", "录取名单", {0.5f, 0}, {-122, 46}, {236, 80}, list,
                 [] { ui::FadeTo("List"); });
  ui::ButtonStyle title = list;
  title.face = c::kNavy;
  ui::MakeButton(card, "TitleButton", "返回标题", {0.5f, 0}, {122, 46}, {236, 80}, title,
                 [] { ui::FadeTo("Title"); });
  result->SetActive(false);
}

void BuildBorder(GameObject* panel, game::PanelController* pc) {
  GameObject* border = ui::Fill("Border", panel);
  auto* img = border->AddComponent<engine::Image>();
  img->sprite = art::EdgeGlow(64);
  img->color = engine::Color::Clear();
  img->raycastTarget = false;
  pc->_borderM = img;
}

}  // namespace

void BuildMain() {
  ui::MakeCameras();
  GameObject* es = ui::MakeEventSystem(false);  // on once the run starts
  GameObject* canvas = ui::MakeCanvas();
  auto* music = canvas->AddComponent<game::ScreenMusic>();
  music->bgmName = "bgmGame";
  music->restart = true;

  GameObject* panel = ui::Fill("GamePanel", canvas);
  auto* pc = panel->AddComponent<game::PanelController>();
  pc->_eventSystem = es;
  ui::MakeBackground(panel, c::kCream, c::kPeach);
  GameObject* safe = ui::Fill("SafeArea", panel);
  safe->AddComponent<game::SafeAreaBounds>();
  BuildHeader(safe, pc);
  BuildTimer(safe, pc);
  BuildBoard(safe, pc);
  BuildBorder(panel, pc);
  BuildIntro(panel);
  BuildResult(panel, pc);
  auto* anim = panel->AddComponent<engine::Animator>();
  anim->controller = ScreenAnimations();
  pc->_animator = anim;
  panel->AddComponent<game::CommonEventScript>();

  ui::MakeFader(canvas, {"Main", "Title", "List"});
}

}  // namespace app
