// save_notice.cpp: the save-failure strip and its texts.
#include "app/save_notice.h"

#include "app/ui_kit.h"
#include "engine/application.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "game/texts.h"

namespace app {

std::string SaveNoticeText(const std::string& language) {
  return game::Text("save.failing", engine::LanguageOf(language));
}

// Polls the shared save state and touches the strip only when the two differ, so a steady state
// makes no SetActive calls.
void SaveNotice::Update() {
  const bool failing = engine::SaveHealth::Failing();
  if (strip && strip->activeSelf() != failing) strip->SetActive(failing);
}

engine::GameObject* MakeSaveNotice() {
  auto* root = engine::CreateObject("SaveNotice");
  root->rect.Stretch();
  auto* strip = ui::Node("Strip", root);
  strip->rect.Place({0.5f, 1}, {0, -96}, {600, 64});
  auto* back = ui::Panel(strip, {0, 0, 0, 0.72f}, 16);
  // Neither the panel nor its label takes raycasts, so taps in this area still reach the screen
  // under the strip.
  back->raycastTarget = false;
  auto* text = ui::Fill("Text", strip);
  ui::Label(text, SaveNoticeText(engine::Application::systemLanguage()), 26, ui::color::kWhite)
      ->raycastTarget = false;
  strip->SetActive(false);
  // The component goes on the root, which stays active while Update hides and shows the strip.
  root->AddComponent<SaveNotice>()->strip = strip;
  engine::DontDestroyOnLoad(root);
  return root;
}

}  // namespace app
