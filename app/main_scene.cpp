// main_scene.cpp: the game screen: header with progress and the last hire, timer bar, the
// portrait grid, the warning border and the result panel.
#include <tuple>

#include "app/scene_builders.h"
#include "app/ui_art.h"
#include "app/ui_kit.h"
#include "app/widgets.h"
#include "engine/world.h"
#include "framework/core/game_consts.h"
#include "framework/core/sound_pause_components.h"
#include "framework/share/corvane_native_share.h"
#include "game/page_controller.h"
#include "game/panel_controller.h"
#include "game/screen_fit.h"
#include "game/screen_music.h"
#include "game/sound_manager.h"
#include "game/texts.h"

namespace app {
namespace {

using engine::GameObject;
using engine::Vector2;
using P = engine::AnimCurve::Prop;
namespace c = ui::color;

// Builds the game screen under one GamePanel object and wires it to the PanelController there.
// BuildMain creates the controller first, and each builder then stores in it the images, texts and
// views it has to drive. Motion comes from two animator controllers made here, one for the whole
// panel and one shared by the grid slots. Their curves find objects by name path, such as
// "SafeArea/TimerBar/Bonus", so renaming or moving a node in a builder means changing the clips
// too. Grid and result images are created up front and start inactive.
constexpr int kGridSlots = game::PanelController::kGridSlots;
constexpr int kResultSlots = 200;
constexpr int kBorderSteps = 48;  // colour steps of the warning border's five-second fade
// Size of the grid itself. The board is made 12 larger and insets the grid by 6 a side, which
// gives exactly this back: 632 - 12 = 620.
constexpr float kBoardWidth = 620;
constexpr float kBoardHeight = 800;

// Makes the wrong-tap animation. Green and blue dip to 0.38 while red is left alone, which turns
// the portrait red without a second picture. The "Miss" curves need a child of that name in the
// slot, as BuildBoard makes it.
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
       engine::Curve("", P::ScaleY, {{0, 1}, {0.06f, 0.93f}, {0.2f, 1.02f}, {0.4f, 1}}),
       engine::Curve("Miss", P::Active, ui::OffAt(0.5f)),
       engine::Curve("Miss", P::Scale, {{0, 1.8f}, {0.1f, 1}, {0.5f, 1}}),
       engine::Curve("Miss", P::Alpha, {{0, 0}, {0.08f, 1}, {0.38f, 1}, {0.5f, 0}})});
  ctl->states.push_back({"idle", nullptr, 1, ""});
  // The colour and scale curves are back at 1 by the clip's end, and have to be: "idle" comes next
  // and has no clip that could reset a slot left tinted or squeezed.
  ctl->states.push_back({"missEffect", miss, 1, "idle"});
  return ctl;
}

// Makes the panel's state machine. It starts in "intro", and "intro" and "correct" go on to
// "idle". "result" and "cm_result" share one motion and differ in their events. The trigger names
// equal the state names.
std::shared_ptr<engine::AnimatorController> ScreenAnimations() {
  auto ctl = std::make_shared<engine::AnimatorController>();
  ctl->defaultState = "intro";
  // "Ready" fades out from 0.55 to 0.6 while "Go" comes in from 0.58 to 0.63, and the start sound
  // falls on 0.58 with it. Moving one of these times means moving the others.
  auto intro =
      ui::Clip("intro", 1.05f,
               {engine::Curve("Intro", P::Active, ui::OffAt(1.05f)),
                engine::Curve("Intro", P::GroupAlpha, {{0, 0}, {0.12f, 1}, {0.85f, 1}, {1.05f, 0}}),
                engine::Curve("Intro/Ribbon", P::Scale, {{0, 0.6f}, {0.22f, 1.08f}, {0.32f, 1}}),
                engine::Curve("Intro/Ribbon/Ready", P::Alpha, {{0, 1}, {0.55f, 1}, {0.6f, 0}}),
                engine::Curve("Intro/Ribbon/Go", P::Alpha, {{0, 0}, {0.58f, 0}, {0.63f, 1}}),
                engine::Curve("Intro/Ribbon/Go", P::Scale, {{0, 1.4f}, {0.6f, 1.4f}, {0.75f, 1}})},
               {{0.58f, "PlaySE", "seStart"}});
  // The portrait's alpha has a single key at 1, which lifts it from the transparent start
  // BuildHeader gives it. Stamp and bonus are switched off again at 0.6, so they show just for the
  // length of the clip.
  auto correct =
      ui::Clip("correct", 0.6f,
               {engine::Curve("SafeArea/Header/Hired/Chara", P::Alpha, {{0, 1}}),
                engine::Curve("SafeArea/Header/Hired/Chara", P::Scale,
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
    // The keys at 0 and 0.5 hold the same values, so panel and card wait out the first half
    // second. Then the card rises from -160, overshoots to 10 at 0.85 and settles at 0 by 0.95.
    // The stamp sound, also at 0.5, meets the panel as it appears.
    return ui::Clip(
        name, 0.95f,
        {engine::Curve("ResultPanel", P::Active, ui::OnAt(0.5f)),
         engine::Curve("ResultPanel", P::GroupAlpha, {{0, 0}, {0.5f, 0}, {0.75f, 1}}),
         engine::Curve("ResultPanel/Card", P::PosY,
                       {{0, -160}, {0.5f, -160}, {0.85f, 10}, {0.95f, 0}}),
         engine::Curve("ResultPanel/Card", P::Scale, {{0, 0.9f}, {0.5f, 0.9f}, {0.85f, 1}})},
        std::move(events));
  };
  std::vector<engine::AnimEvent> stamp = {{0.5f, "PlaySE", "seStamp"}};
  auto withAd = stamp;
  withAd.push_back({0.5f, "ViewInterstitial", ""});
  ctl->states.push_back({"intro", intro, 1, "idle"});
  ctl->states.push_back({"idle", nullptr, 1, ""});
  ctl->states.push_back({"correct", correct, 1, "idle"});
  ctl->states.push_back({"result", result("result", stamp), 1, ""});
  // The ad break of every second run: the interstitial action, paced by the ad requests.
  ctl->states.push_back({"cm_result", result("cm_result", withAd), 1, ""});
  // "correct" is among its own sources, so a second hire within 0.6 seconds starts the effect
  // again. The two result states are left out, so this trigger has no way from the result panel
  // back to play.
  for (const char* from : {"intro", "idle", "correct"})
    ctl->transitions.push_back({from, "correct", "", true, "correct"});
  ctl->transitions.push_back({"", "result", "", true, "result"});
  ctl->transitions.push_back({"", "cm_result", "", true, "cm_result"});
  return ctl;
}

// Two white bars on the button's face.
void PauseIcon(GameObject* button) {
  // The bars go into the button's "Content" node if it has one, otherwise straight onto the
  // button.
  GameObject* content = button->Find("Content");
  for (float x : {-9.0f, 9.0f}) {
    GameObject* bar = ui::Node("Bar", content ? content : button);
    bar->rect.Place({0.5f, 0.5f}, {x * 0.9f, 0}, {9, 26});
    ui::Panel(bar, c::kWhite, 3)->raycastTarget = false;
  }
}

void BuildHeader(GameObject* safe, game::PanelController* pc) {
  engine::Ref<game::PanelController> run(pc);
  // During a run the back button pauses it (the choice to end it is in the dialog).
  GameObject* header = ui::MakeHeader(safe, 136, [run] {
    // Outside a run, or when the controller handle is empty, there is nothing to pause and the
    // button leaves for the title.
    if (run && run->InRun())
      run->Pause();
    else
      ui::FadeTo("Title");
  });
  // Between the progress and the last hire (whose frame starts 98 from the header's right).
  GameObject* pause = ui::MakeButton(header, "PauseButton", "", {1, 0.5f}, {-114, 0}, {64, 64},
                                     ui::Style(ui::Tone::Orange), [run] {
                                       if (run) run->Pause();
                                     });
  PauseIcon(pause);
  pc->_pauseButton = pause;

  GameObject* prog = ui::Node("Progress", header);
  prog->rect.Place({0.5f, 0.5f}, {-34, 2}, {260, 100});
  GameObject* num = ui::Fill("Number", prog);
  pc->_proglessNumText =
      ui::Label(num, "1", 74, c::kOrange, engine::TextAnchor::MiddleCenter, true);
  // "第{0}题": the words either side of the number.
  const std::string& question = game::Text("game.question");
  // find returns npos when the text has no "{0}"; min turns that into the length, so the whole
  // text goes before the number and nothing after it. For "第{0}题" in UTF-8 the first character
  // takes 3 bytes: at is 3, and the rest starts at byte 6. The second min keeps at + 3 within the
  // string, as substr throws past the end.
  const std::size_t at = std::min(question.find("{0}"), question.size());
  const std::string before = question.substr(0, at),
                    after = question.substr(std::min(at + 3, question.size()));
  // Both tuples deduce to const char*, std::string and float. They have to agree, since the
  // elements of a braced list in a range-for must share one type; hence the f on both offsets.
  for (auto [name, text, x] :
       {std::tuple{"Before", before, -104.0f}, std::tuple{"After", after, 104.0f}}) {
    GameObject* o = ui::Node(name, prog);
    o->rect.Place({0.5f, 0.5f}, {x, -6}, {50, 50});
    ui::Label(o, text, 32, c::kBrown, engine::TextAnchor::MiddleCenter, true);
  }

  GameObject* hired = ui::Node("Hired", header);
  hired->rect.Place({1, 0.5f}, {-20, 0}, {78, 112});
  hired->rect.pivot = {1, 0.5f};
  GameObject* frame = ui::Fill("Frame", hired);
  ui::Picture(frame, "ui_slot", c::kWhite)->raycastTarget = false;
  GameObject* chara = ui::Node("Chara", hired);
  chara->rect.Stretch(5, 5, 5, 5);
  auto* ci = chara->AddComponent<engine::Image>();
  ci->color = ui::WithAlpha(c::kWhite, 0.0f);
  ci->preserveAspect = true;
  ci->raycastTarget = false;
  // Shows the sprite once someone is hired: the colour is set by the first "correct".
  pc->_charaImage = ci;
  GameObject* stamp = ui::Node("Stamp", hired);
  stamp->rect.Place({0.5f, 0.5f}, {-14, -10}, {100, 100});
  // The GroupAlpha curve of "correct" fades frame and stamp as a group, so the CanvasGroup is
  // needed here, as it is on the bonus, the intro and the result panel.
  stamp->AddComponent<engine::CanvasGroup>();
  ui::Picture(stamp, game::HiredStampSprite(engine::CurrentLanguage()), c::kCoral)->raycastTarget =
      false;
  stamp->SetActive(false);
}

void BuildTimer(GameObject* safe, game::PanelController* pc) {
  GameObject* bar = ui::Node("TimerBar", safe);
  // The clock hangs 44 out of the bar's left end, so bar and clock together are 604 wide. Shifting
  // the bar by 22 centres the pair: it runs from -302 to 302.
  bar->rect.Place({0.5f, 1}, {22, -166}, {560, 44});
  bar->rect.pivot = {0.5f, 1};
  ui::Picture(bar, "ui_timer_bg", ui::WithAlpha(c::kNavy, 0.8f))->raycastTarget = false;
  GameObject* fill = ui::Node("Fill", bar);
  fill->rect.Place({0.5f, 0.5f}, {0, 0}, {548, 32});
  auto* fi = ui::Picture(fill, "ui_timer_fill", c::kTeal);
  fi->fillMethod = engine::FillMethod::Horizontal;
  fi->raycastTarget = false;
  pc->_timerImage = fi;
  GameObject* clock = ui::Node("Clock", bar);
  clock->rect.Place({0, 0.5f}, {-44, 2}, {68, 68});
  clock->rect.pivot = {0, 0.5f};
  ui::Picture(clock, "ui_timer_icon", c::kOrange)->raycastTarget = false;

  GameObject* bonus = ui::Node("Bonus", bar);
  // The height of -10 equals the first PosY key of the bonus in "correct", which then lifts it to
  // 26. The clip sets the height, so a change here alone does not move the effect.
  bonus->rect.Place({1, 0.5f}, {-12, -10}, {140, 44});
  bonus->rect.pivot = {1, 0.5f};
  bonus->AddComponent<engine::CanvasGroup>();
  ui::ShadowLabel(bonus,
                  game::Text("game.bonus", std::to_string(game::PanelController::kBonusSeconds)),
                  32, c::kWhite, engine::TextAnchor::MiddleRight);
  bonus->SetActive(false);

  GameObject* hint = ui::Node("Hint", safe);
  hint->rect.Place({0.5f, 1}, {0, -218}, {600, 36});
  hint->rect.pivot = {0.5f, 1};
  ui::Label(hint, game::Text("game.hint"), 25, ui::WithAlpha(c::kNavy, 0.75f));
}

void BuildBoard(GameObject* safe, game::PanelController* pc) {
  GameObject* board = ui::Node("Board", safe);
  board->rect.Place({0.5f, 1}, {0, -260}, {kBoardWidth + 12, kBoardHeight + 12});
  board->rect.pivot = {0.5f, 1};
  GameObject* tray = ui::Fill("Tray", board);
  ui::Panel(tray, ui::WithAlpha(c::kWhite, 0.45f), 26)->raycastTarget = false;

  GameObject* grid = ui::Node("Grid", board);
  grid->rect.Stretch(6, 6, 6, 6);
  auto* g = grid->AddComponent<engine::GridLayoutGroup>();
  g->cellSize = game::PanelController::kBaseCellSize;
  g->spacing = {8, 8};
  g->childAlignment = engine::TextAnchor::MiddleCenter;
  pc->_gridLayoutGroup = g;
  auto slotAnims = SlotAnimations();
  engine::Ref<game::PanelController> ctl(pc);
  // The slot count comes from the controller, so _imageList gets exactly kGridSlots images, in
  // grid order. Each slot has an Animator of its own, so one can shake alone, while the clips are
  // shared.
  for (int i = 0; i < kGridSlots; ++i) {
    GameObject* slot = ui::Node("Slot", grid);
    auto* img = slot->AddComponent<engine::Image>();
    img->preserveAspect = true;
    auto* btn = slot->AddComponent<engine::Button>();
    btn->pressedTint = 0.9f;
    engine::Ref<engine::Button> self(btn);
    // The slot passes its own button to click, which is how the controller learns which portrait
    // was tapped; no index is stored in the slot.
    btn->AddListener([ctl, self] {
      if (ctl && self) ctl->click(self.get());
    });
    GameObject* mark = ui::Node("Miss", slot);
    mark->rect.Place({0.5f, 0.5f}, {0, 0}, {64, 64});
    ui::Picture(mark, "ui_mark_miss", {0.3f, 0.5f, 0.95f, 1})->raycastTarget = false;
    mark->SetActive(false);
    slot->AddComponent<engine::Animator>()->controller = slotAnims;
    slot->SetActive(false);
    pc->_imageList.emplace_back(img);
  }

  GameObject* msg = ui::Node("Message", board);
  msg->rect.Stretch(40, 0, 40, 0);
  pc->_messageText = ui::Label(msg, "", 34, c::kNavy, engine::TextAnchor::MiddleCenter, true);
  msg->SetActive(false);
}

// Builds the start ribbon for the "intro" clip, which fades it and switches it off at 1.05. No
// reference goes to the controller: the node names are the whole link.
void BuildIntro(GameObject* panel) {
  GameObject* intro = ui::Fill("Intro", panel);
  intro->AddComponent<engine::CanvasGroup>();
  GameObject* dim = ui::Fill("Dim", intro);
  ui::Panel(dim, ui::WithAlpha(c::kNavyDeep, 0.35f), 0)->raycastTarget = false;
  GameObject* ribbon = ui::Node("Ribbon", intro);
  ribbon->rect.Place({0.5f, 0.5f}, {0, 40}, {640, 170});
  ui::Panel(ribbon, c::kCoral, 0)->raycastTarget = false;
  GameObject* ready = ui::Fill("Ready", ribbon);
  ui::Label(ready, game::Text("game.ready"), 64, c::kWhite, engine::TextAnchor::MiddleCenter, true);
  GameObject* go = ui::Fill("Go", ribbon);
  auto* t =
      ui::Label(go, game::Text("game.go"), 84, c::kWhite, engine::TextAnchor::MiddleCenter, true);
  // "Go" fills the same ribbon as "Ready" and starts transparent, so the words do not overlap
  // before the clip sets their alphas.
  t->color.a = 0;
}

// Builds the result panel and leaves it inactive; the result clips switch it on. The "no hire"
// view, the best-run tag, the confetti and the hire images are switched off one by one as well, so
// that showing the panel does not show them.
void BuildResult(GameObject* panel, game::PanelController* pc) {
  GameObject* result = ui::Fill("ResultPanel", panel);
  result->AddComponent<engine::CanvasGroup>();
  GameObject* dim = ui::Fill("Dim", result);
  ui::Panel(dim, ui::WithAlpha(c::kNavyDeep, 0.6f), 0);  // blocks the grid below
  dim->AddComponent<game::CoverScreen>();

  // The card art: a striped band on top (0..130), a box (40..540 × 160..660), confetti below.
  GameObject* card = ui::Node("Card", result);
  card->rect.Place({0.5f, 0.5f}, {0, 0}, {580, 800});
  ui::ShadowFor(card, {0.5f, 0.5f}, {0, 0}, {560, 780}, 30);
  GameObject* face = ui::Fill("Face", card);
  ui::Picture(face, "ui_result_panel", c::kCream);
  GameObject* confetti = ui::Fill("Confetti", card);
  ui::Picture(confetti, "ui_result_confetti", {1, 1, 1, 0})->raycastTarget = false;
  confetti->SetActive(false);
  pc->_confetti = confetti;

  GameObject* head = ui::Node("Heading", card);
  head->rect.Place({0.5f, 1}, {0, -14}, {520, 36});
  head->rect.pivot = {0.5f, 1};
  ui::Label(head, game::Text("result.heading"), 28, ui::WithAlpha(c::kWhite, 0.92f),
            engine::TextAnchor::MiddleCenter, true);
  GameObject* count = ui::Node("ResultText", card);
  count->rect.Place({0.5f, 1}, {0, -48}, {520, 76});
  count->rect.pivot = {0.5f, 1};
  pc->_resultText = ui::ShadowLabel(count, "", 60, c::kWhite);
  GameObject* cap = ui::Node("Caption", card);
  cap->rect.Place({0.5f, 1}, {0, -132}, {520, 28});
  cap->rect.pivot = {0.5f, 1};
  ui::Label(cap, game::Text("result.caption"), 22, c::kBrown, engine::TextAnchor::MiddleCenter,
            true);

  GameObject* view = ui::Node("Scroll", card);
  // The scroll view keeps 4 inside the box drawn on the card: 44 to 536 across the 580 card, 164
  // to 656 down. Five columns take 5 * 86 + 4 * 8 + 2 * 14 = 490 of its 492, so there is no room
  // for wider cells.
  view->rect.Place({0.5f, 1}, {0, -164}, {492, 492});
  view->rect.pivot = {0.5f, 1};
  auto* sr = view->AddComponent<engine::ScrollRect>();
  GameObject* content = ui::Node("Content", view);
  content->rect.anchorMin = {0, 1};
  content->rect.anchorMax = {1, 1};
  content->rect.pivot = {0.5f, 1};
  content->rect.sizeDelta = {0, 0};
  auto* g = content->AddComponent<engine::GridLayoutGroup>();
  g->cellSize = {86, 137};
  g->spacing = {8, 10};
  g->padLeft = g->padRight = 14;
  g->padTop = g->padBottom = 12;
  g->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 5;
  g->fitHeight = true;
  sr->content = content;
  pc->scrollRect = sr;
  // A run with no hire says so in the box (which stays empty).
  GameObject* none = ui::Node("NoHire", card);
  none->rect.Place({0.5f, 1}, {0, -164}, {492, 492});
  none->rect.pivot = {0.5f, 1};
  GameObject* noneLine = ui::Node("Text", none);
  noneLine->rect.Place({0.5f, 0.5f}, {0, 26}, {440, 60});
  ui::Label(noneLine, game::Text("result.nobody"), 34, c::kBrown, engine::TextAnchor::MiddleCenter,
            true);
  GameObject* noneHint = ui::Node("Hint", none);
  noneHint->rect.Place({0.5f, 0.5f}, {0, -30}, {440, 40});
  ui::Label(noneHint, game::Text("result.nobody_hint"), 23, c::kMuted);
  none->SetActive(false);
  pc->_noHireView = none;
  // The pool is fixed at kResultSlots: 200 images in five columns make 40 rows.
  for (int i = 0; i < kResultSlots; ++i) {
    GameObject* slot = ui::Node("Hire", content);
    auto* img = slot->AddComponent<engine::Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;
    slot->AddComponent<ui::PopIn>()->from = 0.5f;
    slot->SetActive(false);
    pc->_resultImageList.emplace_back(img);
  }

  // The three buttons share one row: -250 to -40, -25 to 105 and 120 to 250 from the card's
  // middle. That leaves gaps of 15 and a margin of 40 on either side, so a wider button needs the
  // others moved.
  ui::MakeButton(card, "RetryButton", game::Text("result.retry"), {0.5f, 0}, {-145, 40}, {210, 84},
                 ui::Style(ui::Tone::Orange, 30, "ui_icon_retry", 34), [] { ui::FadeTo("Main"); });
  ui::MakeButton(card, "ListButton", game::Text("result.list"), {0.5f, 0}, {40, 40}, {130, 84},
                 ui::Style(ui::Tone::Green, 28, "ui_icon_list", 30), [] { ui::FadeTo("List"); });
  ui::MakeButton(card, "TitleButton", game::Text("result.title"), {0.5f, 0}, {185, 40}, {130, 84},
                 ui::Style(ui::Tone::Blue, 28, "ui_icon_home", 30), [] { ui::FadeTo("Title"); });
  // Share this run's result: a screenshot with a line of text and the store link.
  const ui::ButtonStyle share = ui::Style(ui::Tone::Pink, 28, "ui_icon_share", 34);
  engine::Ref<game::PanelController> run(pc);
  ui::MakeButton(card, "ShareButton", "", {1, 1}, {-44, -44}, {72, 72}, share, [run] {
    // The count is read at the tap, not when the button is built, so the shared text carries the
    // number the run has reached. Without a controller it falls back to 0.
    int hired = run ? run->_proglessNum : 0;
    corvane::CorvaneNativeShare::Instance()->ShareScreenShot(
        game::Text("title.name"), game::Text("share.text", std::to_string(hired)),
        corvane::GameConsts::GAME_INFO_URL());
  });
  // A run that beat the best run: a gold tag in the band's corner, clear of the count.
  GameObject* best = ui::Node("NewBest", card);
  best->rect.Place({0, 1}, {84, -33}, {124, 42});
  best->rect.pivot = {0.5f, 0.5f};  // pops in from its centre, 22 from the card's left
  ui::Panel(best, c::kGold, 21)->raycastTarget = false;
  ui::ShadowLabel(best, game::Text("result.new_best"), 24, c::kWhite);
  best->AddComponent<ui::PopIn>()->from = 0.4f;
  best->SetActive(false);
  pc->_newBestMark = best;
  result->SetActive(false);
}

// Builds the pause choice, inactive. Card and buttons are siblings placed from the same centre, so
// the button offsets read as if they were on the card: Resume spans 42 to -54, End -78 to -166,
// and the card ends at -200.
void BuildPauseDialog(GameObject* panel, game::PanelController* pc) {
  GameObject* dialog = ui::Fill("PauseDialog", panel);
  GameObject* dim = ui::Fill("Dim", dialog);
  ui::Panel(dim, ui::WithAlpha(c::kNavyDeep, 0.6f), 0);  // keeps taps off the grid
  dim->AddComponent<game::CoverScreen>();
  ui::ShadowFor(dialog, {0.5f, 0.5f}, {0, 0}, {470, 400}, 30);
  GameObject* card = ui::Node("Card", dialog);
  card->rect.Place({0.5f, 0.5f}, {0, 0}, {470, 400});
  ui::Picture(card, "ui_panel", c::kCream);
  GameObject* title = ui::Node("Title", card);
  title->rect.Place({0.5f, 1}, {0, -34}, {400, 64});
  title->rect.pivot = {0.5f, 1};
  ui::Label(title, game::Text("pause.title"), 46, c::kBrown, engine::TextAnchor::MiddleCenter,
            true);
  engine::Ref<game::PanelController> run(pc);
  // Esc (a phone's back key) over the choice resumes, as closing a dialog does.
  ui::MakeButton(dialog, "ResumeButton", game::Text("pause.resume"), {0.5f, 0.5f}, {0, -6},
                 {360, 96}, ui::Style(ui::Tone::Orange, 38, "ui_icon_play", 40),
                 [run] {
                   if (run) run->Resume();
                 })
      ->GetComponent<engine::Button>()
      ->back = true;
  // Ending a paused run goes through the controller's TimeUp and not straight to another scene, so
  // the controller decides what follows.
  ui::MakeButton(dialog, "EndButton", game::Text("pause.end"), {0.5f, 0.5f}, {0, -122}, {360, 88},
                 ui::Style(ui::Tone::Blue, 34, "ui_icon_home", 36), [run] {
                   if (run) run->TimeUp();
                 });
  dialog->SetActive(false);
  pc->_pauseDialog = dialog;
}

void BuildBorder(GameObject* panel, game::PanelController* pc) {
  GameObject* border = ui::Fill("Border", panel);
  auto* img = border->AddComponent<engine::Image>();
  img->sprite = OptionalSprite("ui_border_warning");
  if (!img->sprite) img->sprite = art::EdgeGlow(64);
  img->color = engine::Color::Clear();
  // The fade spans five seconds: shown in steps about a tenth of a second apart, too fine to see,
  // it repaints its band around the screen on one frame in six instead of on every frame.
  img->colorSteps = kBorderSteps;
  // The border stretches over the whole panel, so it must let taps through to the grid and
  // buttons.
  img->raycastTarget = false;
  pc->_borderM = img;
}

}  // namespace

void BuildMain() {
  ui::MakeCameras();
  // The controller gets this object as _eventSystem, because it is the one that has to switch
  // input on.
  GameObject* es = ui::MakeEventSystem(false);  // on once the run starts
  GameObject* canvas = ui::MakeCanvas();
  auto* music = canvas->AddComponent<game::ScreenMusic>();
  music->bgmName = "bgmGame";
  music->restart = true;

  GameObject* panel = ui::Fill("GamePanel", canvas);
  auto* pc = panel->AddComponent<game::PanelController>();
  pc->_eventSystem = es;
  ui::MakeBackground(panel, "bg_game", c::kCream, c::kPeach);
  GameObject* safe = ui::MakeSafeArea(panel);
  BuildHeader(safe, pc);
  BuildTimer(safe, pc);
  BuildBoard(safe, pc);
  BuildBorder(panel, pc);
  BuildIntro(panel);
  BuildResult(panel, pc);
  BuildPauseDialog(panel, pc);
  // The game pause silences the music and the effects.
  if (auto* sm = game::SoundManager::instance()) {
    auto* quiet = panel->AddComponent<corvane::SoundPauseComponents>();
    // The list has to be created by emplace before anything is pushed through it. Sources that are
    // null are left out, and without a SoundManager the component is not added at all.
    quiet->CAudiosources.emplace();
    for (auto& src : {sm->bgmAudioSource, sm->seAudioSource})
      if (src) quiet->CAudiosources->push_back(src);
  }
  // The Animator sits on GamePanel, so the clip paths start below it: "Intro", "ResultPanel" and
  // "SafeArea" are its direct children. CommonEventScript goes on the same object, beside the
  // Animator whose clips raise PlaySE and ViewInterstitial.
  auto* anim = panel->AddComponent<engine::Animator>();
  anim->controller = ScreenAnimations();
  pc->_animator = anim;
  panel->AddComponent<game::CommonEventScript>();

  // The names match the FadeTo targets on this screen: retry, title and list. A button to another
  // scene would need its name added here.
  ui::MakeFader(canvas, {"Main", "Title", "List"});
}

}  // namespace app
