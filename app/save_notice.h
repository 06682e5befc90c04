// save_notice.h: the strip that tells the player progress could not be saved while a save fails.
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace app {

// The notice's text in the game's language ("zh-Hans", "zh-Hant", "ja", anything else English).
std::string SaveNoticeText(const std::string& language);

// On a surviving object; shows its child "Strip" while any save is failing. The saves themselves
// are retried by the preference store.
class SaveNotice : public engine::Component {
  ENGINE_COMPONENT(SaveNotice)
 public:
  engine::Ref<engine::GameObject> strip;
  void Update() override;
};

// Builds the notice object, hidden, and keeps it across scenes.
engine::GameObject* MakeSaveNotice();

}  // namespace app
