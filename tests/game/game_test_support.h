// game_test_support.h: the real scenes on a fresh engine, with the game's statics reset and
// the log captured; shared by the game and screens test binaries.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "framework/ads/corvane_ad_mgr.h"
#include "framework/ads/game_ad_manager.h"
#include "game/ad_mob_manager.h"
#include "game/game_manager.h"
#include "game/page_controller.h"
#include "game/panel_controller.h"
#include "game/sound_manager.h"
#include "tests/support/engine_fixture.h"

namespace gametest {

struct LogLine {
  engine::LogType type;
  std::string text;
  std::string trace;
};

// Everything logged while it lives.
class LogCapture {
 public:
  LogCapture() {
    id_ = engine::LogEvents::Subscribe(
        [this](const std::string& t, const std::string& tr, engine::LogType ty) {
          lines.push_back({ty, t, tr});
        });
  }
  ~LogCapture() { engine::LogEvents::Unsubscribe(id_); }
  int Count(const std::string& part, std::optional<engine::LogType> type = {}) const {
    return int(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
      return l.text.find(part) != std::string::npos && (!type || l.type == *type);
    }));
  }
  int Errors() const {
    return int(std::count_if(lines.begin(), lines.end(), [](const LogLine& l) {
      return l.type == engine::LogType::Error || l.type == engine::LogType::Exception;
    }));
  }
  std::vector<LogLine> lines;

 private:
  std::uint64_t id_ = 0;
};

inline game::Q Question(int id, int weight, int lo, int hi, std::string correct, std::string miss,
                        int num) {
  return game::Q{id, weight, lo, hi, std::move(correct), std::move(miss), num};
}

// The app's scenes with the shipped assets; Boot() leaves the persistent objects started.
class GameTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // No promotion panel over the screens: the launch counter needs the network.
    engine::Application::SetOnline(false);
    app::RegisterScenes();
  }

  void Boot() {
    world().LoadScene("Boot");
    Step();
  }
  game::GameManager* gm() { return game::GameManager::instance(); }
  game::SoundManager* sm() { return game::SoundManager::instance(); }
  game::AdMobManager* ads() { return game::AdMobManager::instance(); }
  game::PanelController* pc() { return world().FindObjectOfType<game::PanelController>(); }

  // A run of the game screen over the given question table (the deck is drawn from it).
  void StartRun(std::vector<game::Q> table) {
    gm()->saveData.qList = std::move(table);
    world().LoadScene("Main");
    Step();
  }
  // Runs until the run's input is on (1.05 s after its start).
  void UntilPlaying() {
    for (int i = 0; i < 600 && !pc()->_timerFlag; ++i) Step();
  }
  engine::Button* Slot(int i) {
    return pc()->_imageList[std::size_t(i)]->gameObject()->GetComponent<engine::Button>();
  }
  int WrongSlot() { return pc()->_correctNo == 0 ? 1 : 0; }
  void TapRight() { pc()->click(Slot(pc()->_correctNo)); }
  void TapWrong() { pc()->click(Slot(WrongSlot())); }
  // A tap through the input route (honours the event system and what covers the target).
  void TapThroughInput(engine::GameObject* o) {
    world().Layout();
    const auto& r = o->rect.world;
    auto p = world().CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    world().pendingInput().push_back({engine::InputEvent::Type::PointerDown, p.x, p.y});
    world().pendingInput().push_back({engine::InputEvent::Type::PointerUp, p.x, p.y});
    Step();
  }
  // Frames until the run is over.
  void UntilEnd() {
    for (int i = 0; i < 6000 && !pc()->_endFlag; ++i) Step();
  }
  std::vector<std::string> PlayedClips() {
    std::vector<std::string> out;
    for (auto& p : world().mixer().plays()) out.push_back(p.clip);
    return out;
  }
  int Played(const std::string& clip) {
    auto v = PlayedClips();
    return int(std::count(v.begin(), v.end(), clip));
  }
  engine::Animator* ScreenAnimator() { return pc()->_animator.get(); }
  engine::GameObject* Find(const std::string& path) { return world().FindByPath(path); }
};

}  // namespace gametest
