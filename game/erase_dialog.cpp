// erase_dialog.cpp: erasing progress asks first; only the erase button deletes.
#include "game/erase_dialog.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"
#include "engine/prefs.h"
#include "game/game_manager.h"

namespace game {
namespace {

bool IsOrUnder(const std::string& tag, const std::string& base) {
  return tag == base || (tag.size() > base.size() && tag.compare(0, base.size(), base) == 0 &&
                         (tag[base.size()] == '-' || tag[base.size()] == '_'));
}

}  // namespace

EraseTexts EraseTextsFor(const std::string& language) {
  std::string tag = language;
  std::transform(tag.begin(), tag.end(), tag.begin(),
                 [](unsigned char ch) { return char(std::tolower(ch)); });
  if (IsOrUnder(tag, "zh-hant") || IsOrUnder(tag, "zh-tw") || IsOrUnder(tag, "zh-hk") ||
      IsOrUnder(tag, "zh-mo") || IsOrUnder(tag, "zh_tw") || IsOrUnder(tag, "zh_hk"))
    return {"清除紀錄", "要清除所有錄取紀錄嗎？\n清除後無法復原。", "清除", "取消"};
  if (IsOrUnder(tag, "zh"))
    return {"清除记录", "要清除所有录取记录吗？\n清除后无法恢复。", "清除", "取消"};
  if (IsOrUnder(tag, "ja"))
    return {"記録の消去", "すべての採用記録を消去しますか？\n消去すると元に戻せません。", "消去",
            "キャンセル"};
  return {"Erase progress", "Erase every hired applicant?\nThis cannot be undone.", "Erase",
          "Cancel"};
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
  if (onErased) onErased();
}

void EraseDialog::Cancel() {
  gameObject()->SetActive(false);
}

}  // namespace game
