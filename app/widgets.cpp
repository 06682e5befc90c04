// widgets.cpp: shared presentation components.
#include "app/widgets.h"

#include <algorithm>

#include "engine/resources.h"
#include "game/game_manager.h"
#include "game/sound_manager.h"
#include "game/texts.h"

namespace app {

// Turns saved progress and sound settings into what labels and switches show. The hired count is
// worked out from the game manager's save data, and HiredCountText recounts only when the number
// of hired names differs from the last one written. SoundSwitch holds no on/off flag: it reads and
// sets the sound manager's, then redraws.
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
    // A row with both variants hired still adds one, so hired never exceeds total.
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
  // seen_ starts at the largest size_t, so the first call writes even with no names.
  if (names == seen_) return;
  if (auto* t = GetComponent<engine::Text>()) {
    HiredCount c = CountHired();
    const std::string count = std::to_string(c.hired) + " / " + std::to_string(c.total);
    const auto at = format.find("{0}");
    // With "Hired {0}" and 5 of 48, the three characters from index 6 become "5 / 48".
    t->text = at == std::string::npos ? count : std::string(format).replace(at, 3, count);
    // Set only after a write, so a missing Text is tried again next Update.
    seen_ = names;
  }
}

void BestRunText::Start() {
  auto* gm = game::GameManager::instance();
  if (auto* t = GetComponent<engine::Text>())
    t->text = game::Text("title.best", std::to_string(gm ? gm->BestRun() : 0));
}

bool SoundSwitch::on() const {
  auto* sm = game::SoundManager::instance();
  if (!sm) return true;
  return kind == Kind::Music ? sm->musicOn() : sm->soundOn();
}

void SoundSwitch::Start() {
  Show();
}

void SoundSwitch::Toggle() {
  auto* sm = game::SoundManager::instance();
  if (!sm) return;
  if (kind == Kind::Music)
    sm->SetMusicOn(!sm->musicOn());
  else
    sm->SetSoundOn(!sm->soundOn());
  Show();
}

void SoundSwitch::Show() {
  const bool isOn = on();
  if (state) state->text = game::Text(isOn ? "title.on" : "title.off");
  if (face) face->color = isOn ? engine::Color::White() : engine::Color{0.62f, 0.64f, 0.70f, 1};
}

}  // namespace app
