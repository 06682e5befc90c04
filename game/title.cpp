// title.cpp: "backTitle" on the way back from the hired list; a random hired applicant shown.
#include "game/title.h"

#include "engine/resources.h"
#include "engine/world.h"
#include "game/game_manager.h"
#include "game/page_controller.h"

namespace game {

void Title::Start() {
  if (PageController::beforePage == "List") {
    if (auto* panel = engine::World::Get().FindByName("AnimationPanel"))
      if (auto* a = panel->GetComponent<engine::Animator>()) a->Play("backTitle");
  }
  const auto& nList = GameManager::instance()->saveData.nList;
  if (!nList.empty() && charaImg) {
    const auto& name = nList[std::size_t(engine::Random::Range(0, int(nList.size())))];
    // A name without a sprite (an older table) keeps the scene's portrait.
    if (auto sprite = engine::Resources::LoadSprite(name)) charaImg->sprite = sprite;
  }
}

AnimationPanelOP::AnimationPanelOP() {
  BindMethod("AnimatorOFF", [this] { AnimatorOFF(); });
}

void AnimationPanelOP::AnimatorOFF() {
  if (_animator) _animator->set_enabled(false);
}

}  // namespace game
