// save_notice.cpp: the save-failure strip and its texts.
#include "app/save_notice.h"

#include <cctype>

#include "app/ui_kit.h"
#include "engine/application.h"
#include "engine/prefs.h"
#include "engine/world.h"

namespace app {

// Shows a strip across the top of the screen while saves fail. MakeSaveNotice builds it hidden
// under a root that outlives scene changes, and picks the text once from the system language;
// SaveNotice then checks the save state each frame.
std::string SaveNoticeText(const std::string& language) {
  std::string tag;
  for (char c : language) tag += c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
  auto under = [&](const char* p) {
    std::string s(p);
    return tag == s || tag.rfind(s + "-", 0) == 0;
  };
  // Must come before plain "zh", which matches these tags too: "zh_TW" becomes "zh-tw".
  if (under("zh-hant") || under("zh-tw") || under("zh-hk") || under("zh-mo"))
    return "無法儲存進度，正在重試";
  if (under("zh")) return "无法保存进度，正在重试";
  if (under("ja")) return "進行状況を保存できません。再試行しています";
  return "Progress could not be saved. Retrying.";
}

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
  back->raycastTarget = false;
  auto* text = ui::Fill("Text", strip);
  ui::Label(text, SaveNoticeText(engine::Application::systemLanguage()), 26, ui::color::kWhite)
      ->raycastTarget = false;
  strip->SetActive(false);
  // The component sits on the root, which stays active while the strip is off.
  root->AddComponent<SaveNotice>()->strip = strip;
  engine::DontDestroyOnLoad(root);
  return root;
}

}  // namespace app
