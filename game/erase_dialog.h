// erase_dialog.h: the hired list's confirmation before the stored values are erased.
#pragma once

#include <string>

#include "engine/object.h"

namespace game {

struct EraseTexts {
  std::string title, message, erase, cancel;
};
// In the player's language: simplified or traditional Chinese, Japanese, else English.
EraseTexts EraseTextsFor(const std::string& language);

// On the dialog's object, which starts switched off. Erase() deletes every value of the
// preference store; Cancel() keeps them; both close the dialog.
class EraseDialog : public engine::Component {
  ENGINE_COMPONENT(EraseDialog)
 public:
  EraseDialog();
  void Open();
  void Erase();
  void Cancel();
  bool isOpen() const;
};

}  // namespace game
