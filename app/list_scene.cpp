// list_scene.cpp: the hired list: a scrolling grid with one entry per collection row, stars
// for hired variants, and the detail view with the variant switch.
#include "app/scene_builders.h"
#include "app/ui_art.h"
#include "app/ui_kit.h"
#include "app/widgets.h"
#include "engine/application.h"
#include "engine/world.h"
#include "game/erase_dialog.h"
#include "game/game_manager.h"
#include "game/naiteisya_ichiran_panel.h"
#include "game/screen_fit.h"
#include "game/screen_music.h"
#include "game/texts.h"

namespace app {
namespace {

using engine::GameObject;
namespace c = ui::color;

// Builds the list screen's object tree in code. BuildList puts the NaiteisyaIchiranPanel on the
// canvas first, because the other builders hand it what it works on: entry images, the detail
// view's image, texts and switch button, and the erase dialog. A tap on an entry goes to the
// panel's OpenDetail, while taps inside the detail view go to its List component. Two small
// components poll each frame, so the variant badge and the question marks follow the images
// without being told of a change.
constexpr engine::Vector2 kCell{136, 236};

// "造型 A" or "造型 B" (in the player's language) for the variant the detail view shows.
class VariantBadge : public engine::Component {
  ENGINE_COMPONENT(VariantBadge)
 public:
  engine::Ref<game::NaiteisyaIchiranPanel> panel;
  std::string textA = game::Text("list.variant", "A"), textB = game::Text("list.variant", "B");
  void Update() override {
    auto* t = GetComponent<engine::Text>();
    if (!t || !panel || !panel->dImg) return;
    // The sprite on show is compared with the current model's imageA, and any other sprite counts
    // as B. The badge thus follows a switch with no call from it, as long as the switch changes
    // dImg's sprite.
    bool a = panel->dImg->sprite == panel->mlistModel.imageA;
    t->text = a ? textA : textB;
  }
};

// A question mark over an entry while it shows a silhouette (not yet hired).
class SilhouetteMark : public engine::Component {
  ENGINE_COMPONENT(SilhouetteMark)
 public:
  engine::Ref<engine::Image> entry;
  void Update() override {
    auto* t = GetComponent<engine::Text>();
    // The tint is the signal: an entry in exactly Color::White() hides the mark, and the slightest
    // other tint shows it. Code that recolours an entry, even for a passing effect, has to reckon
    // with this.
    if (t && entry) t->set_enabled(entry->color != engine::Color::White());
  }
};

void BuildHeader(GameObject* safe) {
  GameObject* header = ui::MakeHeader(safe, 124);
  GameObject* title = ui::Node("TitleText", header);
  title->rect.Place({0.5f, 0.5f}, {0, 2}, {300, 70});
  ui::Label(title, game::Text("list.title"), 46, c::kBrown, engine::TextAnchor::MiddleCenter, true);
  GameObject* count = ui::Node("Count", header);
  count->rect.Place({1, 0.5f}, {-20, 0}, {132, 56});
  count->rect.pivot = {1, 0.5f};
  ui::Panel(count, c::kOrange, 28)->raycastTarget = false;
  ui::ShadowLabel(count, "", 28, c::kWhite)->gameObject()->AddComponent<HiredCountText>();
  GameObject* hint = ui::Node("Hint", safe);
  hint->rect.Place({0.5f, 1}, {0, -146}, {600, 40});
  hint->rect.pivot = {0.5f, 1};
  ui::Label(hint, game::Text("list.hint"), 23, ui::WithAlpha(c::kNavy, 0.75f));
}

// Builds one cell in two layers. Card, well, number and grey stars show from the start; the
// portrait, with the gold stars and question mark as its children, stays inactive and is reached
// through the panel's imageArr. Showing or hiding the portrait takes those marks along and leaves
// the numbered cell in place.
GameObject* BuildEntry(GameObject* content, const std::string& name, int index,
                       game::NaiteisyaIchiranPanel* panel) {
  GameObject* cell = ui::Node(name.empty() ? "Entry" : name, content);
  GameObject* card = ui::Fill("Card", cell);
  ui::Picture(card, "ui_slot", c::kWhite)->raycastTarget = false;
  GameObject* well = ui::Node("Well", cell);
  well->rect.Place({0.5f, 1}, {0, -10}, {116, 184});
  well->rect.pivot = {0.5f, 1};
  ui::Panel(well, ui::WithAlpha(c::kNavy, 0.06f), 12)->raycastTarget = false;
  GameObject* no = ui::Node("Number", cell);
  no->rect.Place({0, 0}, {14, 10}, {60, 30});
  no->rect.pivot = {0, 0};
  char buf[16];
  // Numbers count from 1 with at least two digits: index 0 gives "01", index 99 gives "100".
  std::snprintf(buf, sizeof buf, "%02d", index + 1);
  ui::Label(no, buf, 22, c::kMuted, engine::TextAnchor::MiddleLeft, true);
  for (int k = 0; k < 2; ++k) {
    GameObject* empty = ui::Node("EmptyStar", cell);
    empty->rect.Place({1, 0}, {-40.0f + 28 * k, 10}, {28, 28});
    empty->rect.pivot = {1, 0};
    auto* img = ui::Picture(empty, "ui_star_off", ui::WithAlpha(c::kNavy, 0.15f));
    if (!img->sprite) img->sprite = art::Star(28);
    img->raycastTarget = false;
  }

  GameObject* portrait = ui::Node("Portrait", cell);
  // Same box as the well, so the picture sits inside it. It is 116 wide in a 136 cell, which puts
  // its right edge 10 inside the cell's: that is why the gold stars use -30 where the grey ones
  // use -40.
  portrait->rect.Place({0.5f, 1}, {0, -10}, {116, 184});
  portrait->rect.pivot = {0.5f, 1};
  auto* img = portrait->AddComponent<engine::Image>();
  img->preserveAspect = true;
  auto* stars = portrait->AddComponent<game::StarImage>();
  for (int k = 0; k < 2; ++k) {
    GameObject* star = ui::Node(k ? "Star2" : "Star1", portrait);
    // Over the empty stars at the bottom of the cell, below this portrait.
    star->rect.Place({1, 0}, {-30.0f + 28 * k, -36}, {28, 28});
    star->rect.pivot = {1, 0};
    auto* si = ui::Picture(star, "ui_star_on", c::kGold);
    if (!si->sprite) si->sprite = art::Star(28);
    si->raycastTarget = false;
    star->SetActive(false);
    (k ? stars->star2 : stars->star1) = star;
  }
  GameObject* mark = ui::Fill("Unknown", portrait);
  ui::Label(mark, "？", 64, ui::WithAlpha(c::kWhite, 0.55f), engine::TextAnchor::MiddleCenter,
            true);
  mark->AddComponent<SilhouetteMark>()->entry = img;
  engine::Ref<game::NaiteisyaIchiranPanel> p(panel);
  engine::Ref<engine::Image> self(img);
  // The listener holds Ref handles and tests both before the call. It passes its own image, which
  // tells OpenDetail which entry was tapped.
  portrait->AddComponent<engine::Button>()->AddListener([p, self] {
    if (p && self) p->OpenDetail(self.get());
  });
  portrait->AddComponent<ui::PopIn>();
  portrait->SetActive(false);
  // Images are appended in the order of the BuildEntry calls, so imageArr[i] belongs to row i of
  // the save data. Skipping a row or building out of order would break that match.
  panel->imageArr.emplace_back(img);
  return cell;
}

void BuildGrid(GameObject* safe, game::NaiteisyaIchiranPanel* panel) {
  GameObject* view = ui::Node("ListView", safe);
  view->rect.Stretch(12, 16, 12, 192);
  auto* sr = view->AddComponent<engine::ScrollRect>();
  GameObject* content = ui::Node("Content", view);
  // Content hangs from the view's top edge at the view's full width. With the pivot on top, the
  // height that fitHeight gives it grows downwards and the first row stays at the top.
  content->rect.anchorMin = {0, 1};
  content->rect.anchorMax = {1, 1};
  content->rect.pivot = {0.5f, 1};
  content->rect.sizeDelta = {0, 0};
  auto* g = content->AddComponent<engine::GridLayoutGroup>();
  g->cellSize = kCell;
  g->spacing = {10, 14};
  g->padLeft = g->padRight = 18;
  g->padTop = g->padBottom = 10;
  g->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  // Four columns take 4 * 136 + 3 * 10 + 2 * 18 = 610 across, so a wider cell or gap has to be
  // paid for in padding or columns.
  g->constraintCount = 4;
  g->fitHeight = true;
  sr->content = content;
  // One entry per collection row; the record exists before any screen is built.
  const auto& rows = game::GameManager::instance()->saveData.sList;
  for (std::size_t i = 0; i < rows.size(); ++i) BuildEntry(content, rows[i].image_a, int(i), panel);
  if (rows.empty()) {
    GameObject* msg = ui::Node("Empty", view);
    msg->rect.Stretch(30, 0, 30, 0);
    ui::Label(msg, game::Text("list.empty"), 34, c::kNavy, engine::TextAnchor::MiddleCenter, true);
  }
}

// Builds the detail view and leaves it inactive. The panel gets the image, both texts and the
// switch button; closing and switching go through the List component, which in turn holds the
// panel. Dim and card are siblings, so a tap beside the card closes the view while one on the
// card's face does not reach the dim.
void BuildDetail(GameObject* canvas, GameObject* safe, game::NaiteisyaIchiranPanel* panel) {
  GameObject* detail = ui::Fill("Detail", canvas);
  auto* list = detail->AddComponent<game::List>();
  list->nIPanel = panel;
  engine::Ref<game::List> close(list);
  GameObject* dim = ui::Fill("Dim", detail);
  ui::Panel(dim, ui::WithAlpha(c::kNavyDeep, 0.66f), 0);
  dim->AddComponent<game::CoverScreen>();
  dim->AddComponent<engine::Button>()->AddListener([close] {
    if (close) close->Off();
  });

  GameObject* card = ui::Node("Card", detail);
  card->rect.Place({0.5f, 0.5f}, {0, 0}, {560, 1000});
  card->AddComponent<ui::PopIn>()->from = 0.86f;
  card->AddComponent<ui::FitInto>()->room = safe;
  ui::ShadowFor(card, {0.5f, 0.5f}, {0, 0}, {540, 980}, 34);
  GameObject* face = ui::Fill("Face", card);
  ui::Picture(face, "ui_panel", c::kCream);

  GameObject* frame = ui::Node("Frame", card);
  frame->rect.Place({0.5f, 1}, {0, -44}, {318, 490});
  frame->rect.pivot = {0.5f, 1};
  ui::Picture(frame, "ui_slot", c::kWhite)->raycastTarget = false;
  GameObject* portrait = ui::Node("Portrait", frame);
  portrait->rect.Stretch(10, 10, 10, 10);
  auto* dImg = portrait->AddComponent<engine::Image>();
  dImg->preserveAspect = true;
  dImg->raycastTarget = false;
  panel->dImg = dImg;
  GameObject* badge = ui::Node("Variant", frame);
  badge->rect.Place({0.5f, 0}, {0, -22}, {150, 48});
  ui::Panel(badge, c::kOrange, 24)->raycastTarget = false;
  ui::ShadowLabel(badge, "", 24, c::kWhite)->gameObject()->AddComponent<VariantBadge>()->panel =
      panel;

  GameObject* title = ui::Node("Title", card);
  title->rect.Place({0.5f, 1}, {0, -566}, {500, 60});
  title->rect.pivot = {0.5f, 1};
  panel->dText1 = ui::Label(title, "", 40, c::kBrown, engine::TextAnchor::MiddleCenter, true);
  // Table texts of any length stay in their boxes, clear of the buttons and the card's edge.
  panel->dText1->bestFit = true;
  // bestFit may shrink the title from 40 down to 22; what is still too long is then cut by
  // clipToRect. The description works the same way between 28 and 15.
  panel->dText1->minFontSize = 22;
  panel->dText1->clipToRect = true;
  GameObject* rule = ui::Node("Rule", card);
  rule->rect.Place({0.5f, 1}, {0, -634}, {420, 3});
  ui::Panel(rule, ui::WithAlpha(c::kOrange, 0.5f), 0)->raycastTarget = false;
  GameObject* desc = ui::Node("Desc", card);
  desc->rect.Place({0.5f, 1}, {0, -656}, {480, 190});
  desc->rect.pivot = {0.5f, 1};
  auto* d2 = ui::Label(desc, "", 28, c::kInk, engine::TextAnchor::UpperCenter);
  d2->lineSpacing = 1.2f;
  d2->bestFit = true;
  d2->minFontSize = 15;
  d2->clipToRect = true;
  panel->dText2 = d2;

  engine::Ref<game::List> ref(list);
  GameObject* dBtn =
      ui::MakeButton(card, "SwitchButton", game::Text("list.switch"), {0.5f, 0}, {0, 40}, {300, 88},
                     ui::Style(ui::Tone::Green, 32, "ui_icon_switch", 38), [ref] {
                       if (ref) ref->SwitchDetail();
                     });
  panel->dBtn = dBtn;

  GameObject* closeButton =
      ui::MakeButton(card, "CloseButton", "", {1, 1}, {14, 14}, {76, 76},
                     ui::Style(ui::Tone::Pink, 38, "ui_icon_close", 34), [close] {
                       if (close) close->Off();
                     });
  closeButton->rect.pivot = {1, 1};
  closeButton->GetComponent<engine::Button>()->back = true;
  detail->SetActive(false);
}

// Builds the erase dialog, inactive, and ties it to the panel both ways: the panel holds the
// dialog, and onErased makes the panel refresh the list.
void BuildEraseDialog(GameObject* canvas, GameObject* safe, game::NaiteisyaIchiranPanel* panel) {
  GameObject* dialog = ui::Fill("EraseDialog", canvas);
  auto* erase = dialog->AddComponent<game::EraseDialog>();
  panel->eraseDialog = erase;
  engine::Ref<game::NaiteisyaIchiranPanel> list(panel);
  erase->onErased = [list] {
    if (list) list->Refresh();
  };
  engine::Ref<game::EraseDialog> ref(erase);
  // These words follow the system language through EraseTextsFor, not game::Text as elsewhere on
  // this screen.
  const game::EraseTexts texts = game::EraseTextsFor(engine::Application::systemLanguage());
  GameObject* dim = ui::Fill("Dim", dialog);
  ui::Panel(dim, ui::WithAlpha(c::kNavyDeep, 0.66f), 0);
  dim->AddComponent<game::CoverScreen>();
  dim->AddComponent<engine::Button>();  // takes taps without closing: a choice is needed

  GameObject* card = ui::Node("Card", dialog);
  card->rect.Place({0.5f, 0.5f}, {0, 0}, {540, 400});
  card->AddComponent<ui::PopIn>()->from = 0.86f;
  card->AddComponent<ui::FitInto>()->room = safe;
  ui::ShadowFor(card, {0.5f, 0.5f}, {0, 0}, {520, 380}, 34);
  ui::Picture(ui::Fill("Face", card), "ui_panel", c::kCream);
  GameObject* title = ui::Node("Title", card);
  title->rect.Place({0.5f, 1}, {0, -40}, {480, 60});
  title->rect.pivot = {0.5f, 1};
  ui::Label(title, texts.title, 40, c::kBrown, engine::TextAnchor::MiddleCenter, true);
  GameObject* rule = ui::Node("Rule", card);
  rule->rect.Place({0.5f, 1}, {0, -112}, {420, 3});
  ui::Panel(rule, ui::WithAlpha(c::kOrange, 0.5f), 0)->raycastTarget = false;
  GameObject* msg = ui::Node("Message", card);
  msg->rect.Place({0.5f, 1}, {0, -132}, {480, 120});
  msg->rect.pivot = {0.5f, 1};
  ui::Label(msg, texts.message, 28, c::kInk)->lineSpacing = 1.2f;
  // The two 210 wide buttons sit 118 either side of the middle, which leaves 26 between them.
  // Cancel carries the back flag, so the back key cancels and does not erase.
  ui::MakeButton(card, "CancelButton", texts.cancel, {0.5f, 0}, {-118, 44}, {210, 88},
                 ui::Style(ui::Tone::Blue, 32),
                 [ref] {
                   if (ref) ref->Cancel();
                 })
      ->GetComponent<engine::Button>()
      ->back = true;
  ui::MakeButton(card, "EraseButton", texts.erase, {0.5f, 0}, {118, 44}, {210, 88},
                 ui::Style(ui::Tone::Pink, 32), [ref] {
                   if (ref) ref->Erase();
                 });
  dialog->SetActive(false);
}

}  // namespace

// The detail view and the dialog hang on the canvas, so their dims reach past the safe area; they
// take the safe area as well, as the room their cards are fitted into.
void BuildList() {
  ui::MakeCameras();
  ui::MakeEventSystem(true);
  GameObject* canvas = ui::MakeCanvas();
  canvas->AddComponent<game::ScreenMusic>()->bgmName = "bgmList";
  auto* panel = canvas->AddComponent<game::NaiteisyaIchiranPanel>();
  ui::MakeBackground(canvas, "bg_list", c::kCream, c::kPeach);
  GameObject* safe = ui::MakeSafeArea(canvas);
  BuildHeader(safe);
  BuildGrid(safe, panel);
  BuildDetail(canvas, safe, panel);
  BuildEraseDialog(canvas, safe, panel);
  ui::MakeFader(canvas, {"Title"});
}

}  // namespace app
