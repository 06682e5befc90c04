// widgets.cpp: shared presentation components.
#include "app/widgets.h"

#include <algorithm>

#include "engine/resources.h"
#include "game/game_manager.h"

namespace app {

engine::Sprite OptionalSprite(const std::string& name) {
  // HasSprite answers from the cache when it can, and looks only where sprites live.
  return engine::Resources::HasSprite(name) ? engine::Resources::LoadSprite(name)
                                            : engine::Sprite{};
}

HiredCount CountHired() {
  HiredCount c;
  auto* gm = game::GameManager::instance();
  if (!gm) return c;
  const auto& n = gm->saveData.nList;
  auto has = [&](const std::string& s) { return std::find(n.begin(), n.end(), s) != n.end(); };
  for (const auto& row : gm->saveData.sList) {
    ++c.total;
    if (has(row.image_a) || has(row.image_b)) ++c.hired;
  }
  return c;
}

void HiredCountText::Start() {
  Update();
}

void HiredCountText::Update() {
  auto* gm = game::GameManager::instance();
  std::size_t names = gm ? gm->saveData.nList.size() : 0;
  if (names == seen_) return;
  if (auto* t = GetComponent<engine::Text>()) {
    HiredCount c = CountHired();
    t->text = prefix + std::to_string(c.hired) + " / " + std::to_string(c.total) + suffix;
    seen_ = names;
  }
}

}  // namespace app
