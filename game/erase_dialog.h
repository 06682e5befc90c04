// erase_dialog.h: the hired list's confirmation before the stored values are erased.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"

namespace game {

struct EraseTexts {
  std::string title, message, erase, cancel;
};
// In the player's language: simplified or traditional Chinese, Japanese, else English.
EraseTexts EraseTextsFor(const std::string& language);

// On the dialog's object, which starts switched off. Erase() deletes every value of the
// preference store and the live hired list; Cancel() keeps them; both close the dialog.
class EraseDialog : public engine::Component {
  ENGINE_COMPONENT(EraseDialog)
 public:
  EraseDialog();
  void Open();
  void Erase();
  void Cancel();
  bool isOpen() const;
  // Run after an erase, so the screen shows the emptied list at once.
  std::function<void()> onErased;
};

}  // namespace game
