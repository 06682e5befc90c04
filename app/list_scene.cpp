// list_scene.cpp: the hired list: a scrolling grid with one entry per collection row, stars
// for hired variants, and the detail view with the variant switch.
#include "app/scene_builders.h"
#include "app/ui_art.h"
#include "app/ui_kit.h"
#include "app/widgets.h"
#include "engine/world.h"
#include "game/game_manager.h"
#include "game/naiteisya_ichiran_panel.h"
#include "game/screen_fit.h"
#include "game/screen_music.h"

namespace app {
namespace {

using engine::GameObject;
namespace c = ui::color;

constexpr engine::Vector2 kCell{136, 236};

// "造型 A" or "造型 B" for the variant the detail view shows.
class VariantBadge : public engine::Component {
  ENGINE_COMPONENT(VariantBadge)
 public:
  engine::Ref<game::NaiteisyaIchiranPanel> panel;
  void Update() override {
    auto* t = GetComponent<engine::Text>();
    if (!t || !panel || !panel->dImg) return;
    bool a = panel->dImg->sprite == panel->mlistModel.imageA;
    t->text = a ? "造型 A" : "造型 B";
  }
};

void BuildHeader(GameObject* safe) {
  GameObject* header = ui::Node("Header", safe);
  header->rect.Place({0.5f, 1}, {0, 0}, {640, 150});
  header->rect.pivot = {0.5f, 1};
  GameObject* band = ui::Node("Band", header);
  band->rect.Place({0.5f, 1}, {0, 40}, {640, 170});
  ui::Panel(band, c::kNavy, 36);
  ui::ButtonStyle back;
  back.face = ui::WithAlpha(c::kWhite, 0.14f);
  back.fontSize = 28;
  back.radius = 24;
  back.shadow = false;
  GameObject* b = ui::MakeButton(header, "BackButton", "返回", {0, 1}, {24, -40}, {116, 64}, back,
                                 [] { ui::FadeTo("Title"); });
  b->rect.pivot = {0, 1};
  GameObject* title = ui::Node("TitleText", header);
  title->rect.Place({0.5f, 1}, {0, -34}, {300, 70});
  title->rect.pivot = {0.5f, 1};
  ui::Label(title, "录取名单", 44, c::kWhite, engine::TextAnchor::MiddleCenter, true);
  GameObject* count = ui::Node("Count", header);
  count->rect.Place({1, 1}, {-24, -44}, {130, 52});
  count->rect.pivot = {1, 1};
  ui::Panel(count, c::kGold, 26);
  auto* ct =
      ui::Label(ui::Fill("Text", count), "", 26, c::kNavy, engine::TextAnchor::MiddleCenter, true);
  ct->gameObject()->AddComponent<HiredCountText>();
  GameObject* hint = ui::Node("Hint", safe);
  hint->rect.Place({0.5f, 1}, {0, -160}, {600, 40});
  hint->rect.pivot = {0.5f, 1};
  ui::Label(hint, "点击已录取的应聘者查看档案", 25, c::kMuted);
}

GameObject* BuildEntry(GameObject* content, const std::string& name, int index,
                       game::NaiteisyaIchiranPanel* panel) {
  GameObject* cell = ui::Node(name.empty() ? "Entry" : name, content);
  GameObject* card = ui::Fill("Card", cell);
  ui::Panel(card, c::kWhite, 18)->raycastTarget = false;
  GameObject* well = ui::Node("Well", cell);
  well->rect.Place({0.5f, 1}, {0, -8}, {120, 184});
  well->rect.pivot = {0.5f, 1};
  ui::Panel(well, ui::WithAlpha(c::kNavy, 0.06f), 12)->raycastTarget = false;
  GameObject* no = ui::Node("Number", cell);
  no->rect.Place({0, 0}, {12, 8}, {60, 32});
  no->rect.pivot = {0, 0};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", index + 1);
  ui::Label(no, buf, 22, c::kMuted, engine::TextAnchor::MiddleLeft, true);
  for (int k = 0; k < 2; ++k) {
    GameObject* empty = ui::Node("EmptyStar", cell);
    empty->rect.Place({1, 0}, {-40.0f + 26 * k, 10}, {26, 26});
    empty->rect.pivot = {1, 0};
    auto* img = empty->AddComponent<engine::Image>();
    img->sprite = art::Star(26);
    img->color = ui::WithAlpha(c::kNavy, 0.15f);
    img->raycastTarget = false;
  }

  GameObject* portrait = ui::Node("Portrait", cell);
  portrait->rect.Place({0.5f, 1}, {0, -8}, {120, 184});
  portrait->rect.pivot = {0.5f, 1};
  auto* img = portrait->AddComponent<engine::Image>();
  img->preserveAspect = true;
  auto* stars = portrait->AddComponent<game::StarImage>();
  for (int k = 0; k < 2; ++k) {
    GameObject* star = ui::Node(k ? "Star2" : "Star1", portrait);
    // Over the empty stars at the bottom of the cell (below this portrait).
    star->rect.Place({1, 0}, {-32.0f + 26 * k, -34}, {26, 26});
    star->rect.pivot = {1, 0};
    auto* si = star->AddComponent<engine::Image>();
    si->sprite = art::Star(26);
    si->color = c::kGold;
    si->raycastTarget = false;
    star->SetActive(false);
    (k ? stars->star2 : stars->star1) = star;
  }
  engine::Ref<game::NaiteisyaIchiranPanel> p(panel);
  engine::Ref<engine::Image> self(img);
  portrait->AddComponent<engine::Button>()->AddListener([p, self] {
    if (p && self) p->OpenDetail(self.get());
  });
  portrait->AddComponent<ui::PopIn>();
  portrait->SetActive(false);
  panel->imageArr.emplace_back(img);
  return cell;
}

void BuildGrid(GameObject* safe, game::NaiteisyaIchiranPanel* panel) {
  GameObject* view = ui::Node("ListView", safe);
  view->rect.Stretch(12, 20, 12, 206);
  auto* sr = view->AddComponent<engine::ScrollRect>();
  GameObject* content = ui::Node("Content", view);
  content->rect.anchorMin = {0, 1};
  content->rect.anchorMax = {1, 1};
  content->rect.pivot = {0.5f, 1};
  content->rect.sizeDelta = {0, 0};
  auto* g = content->AddComponent<engine::GridLayoutGroup>();
  g->cellSize = kCell;
  g->spacing = {12, 14};
  g->padLeft = g->padRight = 14;
  g->padTop = g->padBottom = 10;
  g->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  g->constraintCount = 4;
  g->fitHeight = true;
  sr->content = content;
  // One entry per collection row; the record exists before any screen is built.
  const auto& rows = game::GameManager::instance()->saveData.sList;
  for (std::size_t i = 0; i < rows.size(); ++i) BuildEntry(content, rows[i].image_a, int(i), panel);
  if (rows.empty()) {
    GameObject* msg = ui::Node("Empty", view);
    msg->rect.Stretch(30, 0, 30, 0);
    ui::Label(msg, "名单读取失败", 34, c::kNavy, engine::TextAnchor::MiddleCenter, true);
  }
}

void BuildDetail(GameObject* canvas, game::NaiteisyaIchiranPanel* panel) {
  GameObject* detail = ui::Fill("Detail", canvas);
  auto* list = detail->AddComponent<game::List>();
  list->nIPanel = panel;
  engine::Ref<game::List> close(list);
  GameObject* dim = ui::Fill("Dim", detail);
  ui::Panel(dim, ui::WithAlpha(c::kNavyDeep, 0.66f), 0);
  dim->AddComponent<engine::Button>()->AddListener([close] {
    if (close) close->Off();
  });

  GameObject* card = ui::Node("Card", detail);
  card->rect.Place({0.5f, 0.5f}, {0, 0}, {560, 980});
  card->AddComponent<ui::PopIn>()->from = 0.86f;
  ui::ShadowFor(card, {0.5f, 0.5f}, {0, 0}, {560, 980}, 34);
  GameObject* face = ui::Fill("Face", card);
  ui::Panel(face, c::kCream, 34);

  GameObject* frame = ui::Node("Frame", card);
  frame->rect.Place({0.5f, 1}, {0, -40}, {320, 500});
  frame->rect.pivot = {0.5f, 1};
  ui::Panel(frame, c::kWhite, 24);
  GameObject* portrait = ui::Node("Portrait", frame);
  portrait->rect.Stretch(12, 12, 12, 12);
  auto* dImg = portrait->AddComponent<engine::Image>();
  dImg->preserveAspect = true;
  panel->dImg = dImg;
  GameObject* badge = ui::Node("Variant", frame);
  badge->rect.Place({0.5f, 0}, {0, -20}, {150, 46});
  ui::Panel(badge, c::kGold, 23);
  ui::Label(ui::Fill("Text", badge), "", 24, c::kNavy, engine::TextAnchor::MiddleCenter, true)
      ->gameObject()
      ->AddComponent<VariantBadge>()
      ->panel = panel;

  GameObject* title = ui::Node("Title", card);
  title->rect.Place({0.5f, 1}, {0, -572}, {500, 60});
  title->rect.pivot = {0.5f, 1};
  panel->dText1 = ui::Label(title, "", 40, c::kNavy, engine::TextAnchor::MiddleCenter, true);
  GameObject* rule = ui::Node("Rule", card);
  rule->rect.Place({0.5f, 1}, {0, -642}, {420, 3});
  ui::Panel(rule, ui::WithAlpha(c::kCoral, 0.5f), 0);
  GameObject* desc = ui::Node("Desc", card);
  desc->rect.Place({0.5f, 1}, {0, -662}, {480, 180});
  desc->rect.pivot = {0.5f, 1};
  auto* d2 = ui::Label(desc, "", 27, c::kInk, engine::TextAnchor::UpperCenter);
  d2->lineSpacing = 1.15f;
  panel->dText2 = d2;

  ui::ButtonStyle sw;
  sw.face = c::kTeal;
  sw.fontSize = 32;
  engine::Ref<game::List> ref(list);
  GameObject* dBtn =
      ui::MakeButton(card, "SwitchButton", "切换造型", {0.5f, 0}, {0, 40}, {300, 86}, sw, [ref] {
        if (ref) ref->SwitchDetail();
      });
  panel->dBtn = dBtn;

  ui::ButtonStyle x;
  x.face = c::kNavy;
  x.fontSize = 34;
  x.shadow = false;
  ui::MakeButton(card, "CloseButton", "×", {1, 1}, {-8, -8}, {72, 72}, x, [close] {
    if (close) close->Off();
  })->rect.pivot = {1, 1};
  detail->SetActive(false);
}

}  // namespace

void BuildList() {
  ui::MakeCameras();
  ui::MakeEventSystem(true);
  GameObject* canvas = ui::MakeCanvas();
  canvas->AddComponent<game::ScreenMusic>()->bgmName = "bgmTitle";
  auto* panel = canvas->AddComponent<game::NaiteisyaIchiranPanel>();
  ui::MakeBackground(canvas, c::kCream, c::kPeach);
  GameObject* safe = ui::Fill("SafeArea", canvas);
  safe->AddComponent<game::SafeAreaBounds>();
  BuildHeader(safe);
  BuildGrid(safe, panel);
  BuildDetail(canvas, panel);
  ui::MakeFader(canvas, {"Title"});
}

}  // namespace app
