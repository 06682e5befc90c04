// title_scene.cpp: the title screen: logo, a hired applicant on the desk, start and list.
#include "app/scene_builders.h"
#include "app/ui_art.h"
#include "app/ui_kit.h"
#include "app/widgets.h"
#include "engine/world.h"
#include "game/screen_fit.h"
#include "game/screen_music.h"
#include "game/title.h"

namespace app {
namespace {

using engine::GameObject;
using P = engine::AnimCurve::Prop;
namespace c = ui::color;

constexpr float kCardY = 33;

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
  auto op = ui::Clip(
      "op", 1.0f,
      {engine::Curve("SafeArea/Logo", P::Scale, {{0, 0.7f}, {0.3f, 1.06f}, {0.45f, 1}}),
       engine::Curve("SafeArea/Logo", P::GroupAlpha, {{0, 0}, {0.25f, 1}}),
       engine::Curve("SafeArea/CardGroup", P::PosY,
                     {{0, kCardY - 60}, {0.2f, kCardY - 60}, {0.6f, kCardY + 8}, {0.75f, kCardY}}),
       engine::Curve("SafeArea/CardGroup", P::GroupAlpha, {{0, 0}, {0.2f, 0}, {0.5f, 1}}),
       engine::Curve("SafeArea/Menu", P::PosY, {{0, -70}, {0.45f, -70}, {0.85f, 0}}),
       engine::Curve("SafeArea/Menu", P::GroupAlpha, {{0, 0}, {0.45f, 0}, {0.8f, 1}})},
      {{1.0f, "AnimatorOFF", ""}});
  auto back = settled;
  back.push_back(engine::Curve("", P::PosX, {{0, -220}, {0.4f, 0}}));
  back.push_back(engine::Curve("", P::GroupAlpha, {{0, 0}, {0.3f, 1}}));
  ctl->states.push_back({"op", op, 1, ""});
  ctl->states.push_back(
      {"backTitle", ui::Clip("backTitle", 0.45f, back, {{0.45f, "AnimatorOFF", ""}}), 1, ""});
  return ctl;
}

void BuildLogo(GameObject* safe) {
  GameObject* logo = ui::Node("Logo", safe);
  logo->rect.Place({0.5f, 1}, {0, -60}, {600, 240});
  logo->rect.pivot = {0.5f, 1};
  logo->AddComponent<engine::CanvasGroup>();
  GameObject* badge = ui::Node("Badge", logo);
  badge->rect.Place({0.5f, 1}, {0, -20}, {250, 46});
  ui::Panel(badge, c::kNavy, 23);
  ui::Label(ui::Fill("Text", badge), "人事部 · 春季招聘", 22, c::kWhite);
  GameObject* title = ui::Node("TitleText", logo);
  title->rect.Place({0.5f, 1}, {0, -80}, {600, 110});
  ui::Label(title, "个性面试官", 86, c::kNavy, engine::TextAnchor::MiddleCenter, true);
  GameObject* sub = ui::Node("SubText", logo);
  sub->rect.Place({0.5f, 1}, {0, -190}, {600, 44});
  ui::Label(sub, "在一群应聘者中，找出与众不同的那一位", 26, c::kMuted);
}

void BuildCard(GameObject* safe, game::Title* title) {
  GameObject* group = ui::Node("CardGroup", safe);
  group->rect.Place({0.5f, 0.5f}, {0, kCardY}, {340, 480});
  group->AddComponent<engine::CanvasGroup>();
  ui::ShadowFor(group, {0.5f, 0.5f}, {0, 0}, {340, 480}, 30);
  GameObject* card = ui::Node("Card", group);
  card->rect.Stretch();
  ui::Panel(card, c::kWhite, 30);
  GameObject* chara = ui::Node("Chara", card);
  chara->rect.Place({0.5f, 0.5f}, {0, 8}, {276, 439});
  auto* img = chara->AddComponent<engine::Image>();
  img->sprite = OptionalSprite("chara01_n");
  img->preserveAspect = true;
  img->raycastTarget = false;
  title->charaImg = img;
  GameObject* tag = ui::Node("Tag", group);
  tag->rect.Place({0.5f, 0}, {0, -22}, {220, 54});
  ui::Panel(tag, c::kCoral, 27);
  ui::Label(ui::Fill("Text", tag), "今日应聘者", 26, c::kWhite, engine::TextAnchor::MiddleCenter,
            true);
  GameObject* stamp = ui::Node("Stamp", group);
  stamp->rect.Place({1, 1}, {34, 30}, {108, 108});
  stamp->AddComponent<engine::Image>()->sprite = art::Circle(108);
  stamp->GetComponent<engine::Image>()->color = c::kGold;
  GameObject* ring = ui::Fill("Ring", stamp);
  ring->rect.Stretch(8, 8, 8, 8);
  auto* ri = ring->AddComponent<engine::Image>();
  ri->sprite = art::RoundedOutline(44, 3);
  ri->color = ui::WithAlpha(c::kNavy, 0.6f);
  ui::Label(ui::Fill("Text", stamp), "录取", 32, c::kNavy, engine::TextAnchor::MiddleCenter, true);
}

void BuildMenu(GameObject* safe) {
  GameObject* menu = ui::Node("Menu", safe);
  menu->rect.Place({0.5f, 0}, {0, 0}, {640, 380});
  menu->AddComponent<engine::CanvasGroup>();
  GameObject* stats = ui::Node("Stats", menu);
  stats->rect.Place({0.5f, 0}, {0, 302}, {340, 50});
  ui::Panel(stats, ui::WithAlpha(c::kNavy, 0.08f), 25);
  auto* count = ui::Label(ui::Fill("Text", stats), "", 26, c::kNavy);
  count->gameObject()->AddComponent<HiredCountText>()->prefix = "已录取  ";
  count->gameObject()->GetComponent<HiredCountText>()->suffix = "  人";
  ui::ButtonStyle start;
  start.fontSize = 44;
  ui::MakeButton(menu, "StartButton", "开始面试", {0.5f, 0}, {0, 214}, {460, 112}, start,
                 [] { ui::FadeTo("Main"); });
  ui::ButtonStyle list;
  list.face = c::kTeal;
  ui::MakeButton(menu, "ListButton", "录取名单", {0.5f, 0}, {0, 96}, {460, 96}, list,
                 [] { ui::FadeTo("List"); });
  GameObject* foot = ui::Node("Footer", menu);
  foot->rect.Place({0.5f, 0}, {0, 22}, {600, 30});
  ui::Label(foot, "© Velto Games", 20, ui::WithAlpha(c::kMuted, 0.8f));
}

}  // namespace

void BuildTitle() {
  ui::MakeCameras();
  ui::MakeEventSystem(true);
  GameObject* canvas = ui::MakeCanvas();
  auto* title = canvas->AddComponent<game::Title>();
  canvas->AddComponent<game::ScreenMusic>()->bgmName = "bgmTitle";
  ui::MakeBackground(canvas, c::kCream, c::kPeach);

  GameObject* panel = ui::Fill("AnimationPanel", canvas);
  panel->AddComponent<engine::CanvasGroup>();
  GameObject* safe = ui::Fill("SafeArea", panel);
  safe->AddComponent<game::SafeAreaBounds>();
  BuildLogo(safe);
  BuildCard(safe, title);
  BuildMenu(safe);
  auto* anim = panel->AddComponent<engine::Animator>();
  anim->controller = TitleAnimations();
  panel->AddComponent<game::AnimationPanelOP>()->_animator = anim;

  ui::MakeFader(canvas, {"Main", "List"});
}

}  // namespace app
