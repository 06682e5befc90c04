// title_scene.cpp: the title screen: logo, a hired applicant on the desk, start and list.
#include <algorithm>

#include "app/scene_builders.h"
#include "app/ui_art.h"
#include "app/ui_kit.h"
#include "app/widgets.h"
#include "engine/world.h"
#include "game/screen_music.h"
#include "game/texts.h"
#include "game/title.h"

namespace app {
namespace {

using engine::GameObject;
using P = engine::AnimCurve::Prop;
namespace c = ui::color;

// Laid out with slack for a safe area that trims the top: the top block and the centred card
// keep at least that much apart, and so do the card and the menu at the bottom.
constexpr float kCardY = -8;  // from the centre
// The menu's rows from the bottom of the safe area: the list row and the start button.
constexpr float kListY = 48;
constexpr float kStartY = 154;
constexpr float kMenuTop = kStartY + 110;
// The top block (logo and subtitle) ends this far below the top; the card group reaches this
// far above and below its centre (stamp on top; hired count and best run below).
constexpr float kTopBlock = 352;
constexpr float kGroupAbove = 204;
constexpr float kGroupBelow = 274;

// Fits the card group between the top block and the menu: centred in the room left (a banner
// or a short safe area takes some) and scaled down when the room is short. Moves its anchor,
// since the opening animates its position.
class TitleFit : public engine::Component {
  ENGINE_COMPONENT(TitleFit)
 public:
  engine::Ref<engine::GameObject> safe, group;
  void Update() override {
    if (!safe || !group) return;
    const float h = safe->rect.world.height;
    if (h <= 0) return;
    const float gap = 12;
    const float bottom = kMenuTop + gap, top = h - kTopBlock - gap;
    const float room = std::max(0.0f, top - bottom);
    const float scale = std::clamp(room / (kGroupAbove + kGroupBelow), 0.6f, 1.0f);
    // The group's own centre sits above the middle of what it draws.
    const float centre = (bottom + top) / 2 + (kGroupBelow - kGroupAbove) / 2 * scale - kCardY;
    auto& r = group->rect;
    r.localScale.x = r.localScale.y = scale;
    r.anchorMin.y = r.anchorMax.y = centre / h;
  }
};

// Builds two states over one hierarchy. Curve paths are relative to the panel that carries the
// Animator, so they hold only while the nodes keep the names "SafeArea", "Logo", "CardGroup" and
// "Menu"; renaming one means changing its paths here too. SubText has no curve and stays put while
// the logo above it scales.
std::shared_ptr<engine::AnimatorController> TitleAnimations() {
  auto ctl = std::make_shared<engine::AnimatorController>();
  ctl->defaultState = "op";
  // Settled pose of everything the opening moves, so "backTitle" starts from it.
  std::vector<engine::AnimCurve> settled = {
      engine::Curve("SafeArea/Logo", P::Scale, {{0, 1}}),
      engine::Curve("SafeArea/Logo", P::GroupAlpha, {{0, 1}}),
      engine::Curve("SafeArea/CardGroup", P::PosY, {{0, kCardY}}),
      engine::Curve("SafeArea/CardGroup", P::GroupAlpha, {{0, 1}}),
      engine::Curve("SafeArea/Menu", P::PosY, {{0, 0}}),
      engine::Curve("SafeArea/Menu", P::GroupAlpha, {{0, 1}}),
  };
  // The three blocks enter in turn: logo at 0, card from 0.2 s, menu from 0.45 s. Card and menu
  // hold both position and alpha until their turn, so they are still invisible when they begin to
  // move. The card starts at -78, overshoots to 0 at 0.6 s and rests at kCardY, -8, by 0.75 s. The
  // last key is at 0.85 s, so the event at 1.0 s finds everything at rest.
  auto op = ui::Clip(
      "op", 1.0f,
      {engine::Curve("SafeArea/Logo", P::Scale, {{0, 0.6f}, {0.3f, 1.06f}, {0.45f, 1}}),
       engine::Curve("SafeArea/Logo", P::GroupAlpha, {{0, 0}, {0.22f, 1}}),
       engine::Curve("SafeArea/CardGroup", P::PosY,
                     {{0, kCardY - 70}, {0.2f, kCardY - 70}, {0.6f, kCardY + 8}, {0.75f, kCardY}}),
       engine::Curve("SafeArea/CardGroup", P::GroupAlpha, {{0, 0}, {0.2f, 0}, {0.5f, 1}}),
       engine::Curve("SafeArea/Menu", P::PosY, {{0, -80}, {0.45f, -80}, {0.85f, 0}}),
       engine::Curve("SafeArea/Menu", P::GroupAlpha, {{0, 0}, {0.45f, 0}, {0.8f, 1}})},
      {{1.0f, "AnimatorOFF", ""}});
  // Only the panel itself, path "", slides and fades here. The settled keys travel along so that
  // its contents show in their final pose even if "op" never ran or was cut short.
  auto back = settled;
  back.push_back(engine::Curve("", P::PosX, {{0, -240}, {0.4f, 0}}));
  back.push_back(engine::Curve("", P::GroupAlpha, {{0, 0}, {0.3f, 1}}));
  ctl->states.push_back({"op", op, 1, ""});
  ctl->states.push_back(
      {"backTitle", ui::Clip("backTitle", 0.45f, back, {{0.45f, "AnimatorOFF", ""}}), 1, ""});
  return ctl;
}

void BuildLogo(GameObject* safe) {
  GameObject* logo = ui::Node("Logo", safe);
  logo->rect.Place({0.5f, 1}, {0, -14}, {520, 295});
  logo->rect.pivot = {0.5f, 1};
  logo->AddComponent<engine::CanvasGroup>();
  ui::Picture(logo, "ui_logo", {1, 1, 1, 0})->raycastTarget = false;
  GameObject* name = ui::Node("Name", logo);
  name->rect.Place({0.5f, 0.5f}, {0, -31}, {410, 88});
  ui::ShadowLabel(name, game::Text("title.name"), 58, c::kWhite);
  GameObject* sub = ui::Node("SubText", safe);
  sub->rect.Place({0.5f, 1}, {0, -306}, {540, 46});
  sub->rect.pivot = {0.5f, 1};
  ui::Panel(sub, ui::WithAlpha(c::kWhite, 0.72f), 24)->raycastTarget = false;
  ui::Label(ui::Fill("Text", sub), game::Text("title.subtitle"), 25, c::kBrown);
}

void BuildCard(GameObject* safe, game::Title* title) {
  GameObject* group = ui::Node("CardGroup", safe);
  group->rect.Place({0.5f, 0.5f}, {0, kCardY}, {270, 392});
  group->AddComponent<engine::CanvasGroup>();
  ui::ShadowFor(group, {0.5f, 0.5f}, {0, 0}, {270, 392}, 30);
  GameObject* card = ui::Fill("Card", group);
  ui::Picture(card, "ui_panel", c::kCream)->raycastTarget = false;
  GameObject* chara = ui::Node("Chara", card);
  chara->rect.Place({0.5f, 0.5f}, {0, 6}, {220, 350});
  auto* img = chara->AddComponent<engine::Image>();
  img->sprite = OptionalSprite("chara01_n");
  img->preserveAspect = true;
  img->raycastTarget = false;
  title->charaImg = img;
  GameObject* tag = ui::Node("Tag", group);
  tag->rect.Place({0.5f, 0}, {0, -26}, {250, 56});
  ui::Panel(tag, c::kCoral, 28)->raycastTarget = false;
  auto* count = ui::ShadowLabel(tag, "", 26, c::kWhite);
  auto* hc = count->gameObject()->AddComponent<HiredCountText>();
  hc->format = game::Text("title.hired");
  GameObject* stamp = ui::Node("Stamp", group);
  stamp->rect.Place({1, 1}, {48, 8}, {116, 116});
  auto* si = ui::Picture(stamp, game::HiredStampSprite(engine::CurrentLanguage()), {1, 1, 1, 0});
  si->raycastTarget = false;
  si->color.a = 0.92f;
  // The best run, on a pill under the hired count.
  GameObject* best = ui::Node("Best", group);
  best->rect.Place({0.5f, 0}, {0, -78}, {230, 40});
  ui::Panel(best, ui::WithAlpha(c::kWhite, 0.78f), 20)->raycastTarget = false;
  GameObject* bestText = ui::Fill("Text", best);
  ui::Label(bestText, "", 22, c::kBrown, engine::TextAnchor::MiddleCenter, true)
      ->gameObject()
      ->AddComponent<BestRunText>();
}

// A round switch: its name over its state word; the face dims while off.
void BuildSwitch(GameObject* menu, const std::string& name, const std::string& label,
                 SoundSwitch::Kind kind, float x) {
  GameObject* b = ui::MakeButton(menu, name, "", {0.5f, 0}, {x, kListY}, {92, 92},
                                 ui::Style(ui::Tone::Blue), {});
  auto* sw = b->AddComponent<SoundSwitch>();
  sw->kind = kind;
  sw->face = b->GetComponent<engine::Image>();
  GameObject* content = b->Find("Content");
  GameObject* top = ui::Node("Name", content);
  top->rect.Place({0.5f, 0.5f}, {0, 14}, {84, 32});
  ui::ShadowLabel(top, label, 24, c::kWhite);
  GameObject* bottom = ui::Node("State", content);
  bottom->rect.Place({0.5f, 0.5f}, {0, -16}, {84, 30});
  sw->state = ui::ShadowLabel(bottom, "", 22, c::kWhite);
  engine::Ref<SoundSwitch> ref(sw);
  b->GetComponent<engine::Button>()->AddListener([ref] {
    if (ref) ref->Toggle();
  });
}

void BuildMenu(GameObject* safe) {
  GameObject* menu = ui::Node("Menu", safe);
  menu->rect.Place({0.5f, 0}, {0, 0}, {640, 270});
  menu->rect.pivot = {0.5f, 0};
  menu->AddComponent<engine::CanvasGroup>();
  ui::MakeButton(menu, "StartButton", game::Text("title.start"), {0.5f, 0}, {0, kStartY},
                 {460, 110}, ui::Style(ui::Tone::Orange, 44, "ui_icon_play", 48),
                 [] { ui::FadeTo("Main"); });
  ui::MakeButton(menu, "ListButton", game::Text("title.list"), {0.5f, 0}, {0, kListY}, {340, 92},
                 ui::Style(ui::Tone::Green, 36, "ui_icon_list", 40), [] { ui::FadeTo("List"); });
  BuildSwitch(menu, "MusicToggle", game::Text("title.music"), SoundSwitch::Kind::Music, -232);
  BuildSwitch(menu, "SoundToggle", game::Text("title.sound"), SoundSwitch::Kind::Sound, 232);
  GameObject* foot = ui::Node("Footer", menu);
  foot->rect.Place({0.5f, 0}, {0, 10}, {600, 28});
  ui::Label(foot, "© Velto Games", 18, ui::WithAlpha(c::kWhite, 0.85f));
}

}  // namespace

void BuildTitle() {
  ui::MakeCameras();
  ui::MakeEventSystem(true);
  GameObject* canvas = ui::MakeCanvas();
  auto* title = canvas->AddComponent<game::Title>();
  canvas->AddComponent<game::ScreenMusic>()->bgmName = "bgmTitle";
  ui::MakeBackground(canvas, "bg_title", c::kCream, c::kPeach);

  GameObject* panel = ui::Fill("AnimationPanel", canvas);
  panel->AddComponent<engine::CanvasGroup>();
  GameObject* safe = ui::MakeSafeArea(panel);
  BuildLogo(safe);
  BuildCard(safe, title);
  BuildMenu(safe);
  auto* fit = safe->AddComponent<TitleFit>();
  fit->safe = safe;
  fit->group = safe->Find("CardGroup");
  auto* anim = panel->AddComponent<engine::Animator>();
  anim->controller = TitleAnimations();
  panel->AddComponent<game::AnimationPanelOP>()->_animator = anim;

  ui::MakeFader(canvas, {"Main", "List"});
}

}  // namespace app
