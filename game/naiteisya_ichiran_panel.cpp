// naiteisya_ichiran_panel.cpp: entries filled one by one, silhouettes, stars and the detail.
#include "game/naiteisya_ichiran_panel.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/game_manager.h"

namespace game {
namespace {

// Fills the hired list from the collection rows and the names in the live record's nList, and runs
// its detail view. Start builds one sprite pair per row, and View then reveals the entries one at
// a time through Look, which Refresh reuses to redraw those already reached. A row index means the
// same row in sList, ListModelArr and imageArr. OpenDetail remembers the tapped row's pair in
// mlistModel, which List::SwitchDetail needs to swap variants.
const std::vector<S>& Rows() {
  return GameManager::instance()->saveData.sList;
}

}  // namespace

// Matches by sprite name, since nList holds the image names recorded for right taps; an empty
// nList leaves every entry a silhouette.
bool NaiteisyaIchiranPanel::Hired(const engine::Sprite& s) {
  const auto& n = GameManager::instance()->saveData.nList;
  return std::find(n.begin(), n.end(), engine::SpriteName(s)) != n.end();
}

std::string NaiteisyaIchiranPanel::Lines(const std::string& info) {
  std::string out = info;
  std::replace(out.begin(), out.end(), '@', '\n');
  return out;
}

// Null when dText2 is unset or has fewer than two ancestors, so callers test the result.
engine::GameObject* NaiteisyaIchiranPanel::DetailView() const {
  engine::GameObject* o = dText2 ? dText2->gameObject()->parent() : nullptr;
  return o ? o->parent() : nullptr;
}

void NaiteisyaIchiranPanel::Start() {
  ListModelArr.clear();
  // Entries come in one by one and show one variant each: their pixels decode off the frame.
  for (const S& row : Rows())
    ListModelArr.push_back({engine::Resources::LoadSpriteDeferred(row.image_a),
                            engine::Resources::LoadSpriteDeferred(row.image_b)});
  if (imageArr.size() < ListModelArr.size())
    engine::Debug::LogWarning("[NaiteisyaIchiranPanel]" + std::to_string(ListModelArr.size()) +
                              " collection rows but " + std::to_string(imageArr.size()) +
                              " list entries; the rest are not shown");
  StartCoroutine(View());
}

engine::Routine NaiteisyaIchiranPanel::View() {
  for (std::size_t i = 0; i < ListModelArr.size(); ++i) {
    // The wait comes before each entry, the first included: entry 0 shows after about 0.05 s,
    // entry 19 after about 1 s.
    co_await engine::WaitForSeconds{0.05f};
    if (i >= imageArr.size()) co_return;
    // Counted before the look is applied, so Refresh covers this entry and leaves later ones for
    // View to reveal.
    filled_ = i + 1;
    Look(i);
  }
}

void NaiteisyaIchiranPanel::Look(std::size_t i) {
  engine::Image* entry = imageArr[i].get();
  if (!entry) return;
  const ListModel l = ListModelArr[i];
  auto* stars = entry->gameObject()->GetComponent<StarImage>();
  // Back to the unhired look first, so a Refresh after an erase also undoes colour and stars set
  // earlier.
  entry->color = kSilhouette;
  entry->gameObject()->SetActive(true);
  entry->sprite = l.imageA;
  if (stars && stars->star1) stars->star1->SetActive(false);
  if (stars && stars->star2) stars->star2->SetActive(false);
  if (Hired(l.imageB)) {
    entry->sprite = l.imageB;
    if (stars && stars->star2) stars->star2->SetActive(true);
    entry->color = engine::Color::White();
  }
  // Tested after B so that A's picture wins when both are hired; both stars are then lit.
  if (Hired(l.imageA)) {
    entry->sprite = l.imageA;
    if (stars && stars->star1) stars->star1->SetActive(true);
    entry->color = engine::Color::White();
  }
}

void NaiteisyaIchiranPanel::Refresh() {
  for (std::size_t i = 0; i < filled_ && i < imageArr.size() && i < ListModelArr.size(); ++i)
    Look(i);
  if (auto* view = DetailView()) view->SetActive(false);
}

void NaiteisyaIchiranPanel::OpenDetail(engine::Image* img) {
  if (!img || img->color != engine::Color::White()) return;  // silhouettes open nothing
  const std::string& name = engine::SpriteName(img->sprite);
  const auto& rows = Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const S& shown = GameManager::instance()->ShownRow(i);
    // Matching uses the stored row's image names, while the text comes from the translated row at
    // the same index.
    const std::string* info = rows[i].image_a == name   ? &shown.info_a
                              : rows[i].image_b == name ? &shown.info_b
                                                        : nullptr;
    if (!info) continue;
    if (dImg) dImg->sprite = img->sprite;
    if (dText1) dText1->text = shown.id;
    if (dText2) dText2->text = Lines(*info);
    if (auto* view = DetailView()) view->SetActive(true);
    if (i < ListModelArr.size()) mlistModel = ListModelArr[i];
    // The switch button needs both variants hired, so it never leads to one the player lacks.
    if (dBtn) dBtn->SetActive(Check());
    return;
  }
}

bool NaiteisyaIchiranPanel::Check() const {
  return Hired(mlistModel.imageA) && Hired(mlistModel.imageB);
}

void NaiteisyaIchiranPanel::Update() {
  // More than four fingers at once: a hidden gesture that asks whether to erase the stored
  // values. Touches held on do not open it again.
  bool gesture = engine::Input::touchCount() > 4;
  // Fires only on the frame the count first passes four; erasing_ stays set until it drops to four
  // or fewer.
  if (gesture && !erasing_ && eraseDialog) eraseDialog->Open();
  erasing_ = gesture;
}

void NaiteisyaIchiranPanel::Dump(engine::Json& out) const {
  out["entries"] = ListModelArr.size();
  out["detailAImage"] = engine::SpriteName(mlistModel.imageA);
  out["detailBImage"] = engine::SpriteName(mlistModel.imageB);
}

List::List() {
  BindMethod("SwitchDetail", [this] { SwitchDetail(); });
  BindMethod("Off", [this] { Off(); });
}

void List::SwitchDetail() {
  NaiteisyaIchiranPanel* p = nIPanel.get();
  if (!p || !p->dImg) return;
  const std::string name = engine::SpriteName(p->dImg->sprite);
  const auto& rows = Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const S& shown = GameManager::instance()->ShownRow(i);
    if (rows[i].image_a == name) {
      // Only the picture and description change: the id text and mlistModel belong to the row, so
      // a second call switches back.
      p->dImg->sprite = p->mlistModel.imageB;
      if (p->dText2) p->dText2->text = NaiteisyaIchiranPanel::Lines(shown.info_b);
      return;
    }
    if (rows[i].image_b == name) {
      p->dImg->sprite = p->mlistModel.imageA;
      if (p->dText2) p->dText2->text = NaiteisyaIchiranPanel::Lines(shown.info_a);
      return;
    }
  }
}

void List::Off() {
  gameObject()->SetActive(false);
}

}  // namespace game
