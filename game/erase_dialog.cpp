// erase_dialog.cpp: erasing progress asks first; only the erase button deletes.
#include "game/erase_dialog.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "game/game_manager.h"
#include "game/texts.h"

namespace game {

// Looks up the dialog's texts for a language and carries out its open, erase and cancel actions.
// The object's active flag is the only open state, so showing or hiding the object opens or closes
// the dialog.
EraseTexts EraseTextsFor(const std::string& language) {
  const engine::Language l = engine::LanguageOf(language);
  return {Text("erase.title", l), Text("erase.message", l), Text("erase.erase", l),
          Text("erase.cancel", l)};
}

EraseDialog::EraseDialog() {
  BindMethod("Erase", [this] { Erase(); });
  BindMethod("Cancel", [this] { Cancel(); });
}

void EraseDialog::Open() {
  gameObject()->SetActive(true);
}

bool EraseDialog::isOpen() const {
  return gameObject()->activeSelf();
}

void EraseDialog::Erase() {
  if (!isOpen()) return;
  if (auto* gm = GameManager::instance())
    gm->Erase();
  else
    engine::PlayerPrefs::DeleteAll();
  engine::Debug::LogWarning("[NaiteisyaIchiranPanel]stored values erased");
  gameObject()->SetActive(false);
  // Runs after the dialog is hidden, so the callback sees isOpen() false and may open it again.
  if (onErased) onErased();
}

void EraseDialog::Cancel() {
  gameObject()->SetActive(false);
}

}  // namespace game
