// boot_scene.cpp: the first scene: the objects that live for the whole app run, then the title.
#include "app/bootstrap_objects.h"
#include "app/save_notice.h"
#include "app/scene_builders.h"
#include "app/scenes.h"
#include "app/ui_kit.h"
#include "engine/audio.h"
#include "engine/context.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/ad_mob_manager.h"
#include "game/debug_aids.h"
#include "game/game_manager.h"
#include "game/page_controller.h"
#include "game/sound_manager.h"

namespace app {
namespace {

struct Overlay {
  bool on = false;
};
bool& debugOverlay() {
  return engine::PerRun<Overlay>().on;
}

// Leaves the splash for the title once every persistent object has started: the frame after
// this one, with no wait of its own, so the title comes as soon as it can.
class BootLoader : public engine::Component {
  ENGINE_COMPONENT(BootLoader)
 public:
  void Start() override {
    // The title comes next frame: its pictures and music decode while this one is drawn.
    engine::Resources::PrefetchScene("Title");
    StartCoroutine(Run());
  }

 private:
  engine::Routine Run() {
    co_await engine::NextFrame{};
    if (auto* pc = GetComponent<game::PageController>()) pc->GoScene("Title");
  }
};

void MakePersistentObjects() {
  auto* gm = engine::CreateObject("GameManager");
  gm->AddComponent<game::GameManager>()->loadFlag = true;

  auto* sound = engine::CreateObject("SoundManager");
  auto* sm = sound->AddComponent<game::SoundManager>();
  auto* bgm = sound->AddComponent<engine::AudioSource>();
  bgm->loop = true;
  bgm->set_volume(0.55f);
  sm->bgmAudioSource = bgm;
  sm->seAudioSource = sound->AddComponent<engine::AudioSource>();

  engine::CreateObject("AdMobManager")->AddComponent<game::AdMobManager>();

  // The framework bootstrap: one more surviving object of this scene.
  AddBootstrapObjects();

  // Over every scene while a save fails.
  MakeSaveNotice();

  if (debugOverlay()) {
    auto* overlay = engine::CreateObject("DebugOverlay");
    overlay->rect.Stretch(12, 12, 12, 420);
    auto* back = overlay->AddComponent<engine::Image>();
    back->color = {0, 0, 0, 0.45f};
    back->raycastTarget = false;
    auto* text = ui::Fill("Log", overlay);
    text->rect.Stretch(10, 8, 10, 8);
    auto* t = ui::Label(text, "", 17, ui::color::kWhite, engine::TextAnchor::LowerLeft);
    t->raycastTarget = false;
    text->AddComponent<game::LogText>();
    engine::DontDestroyOnLoad(overlay);
  }
}

}  // namespace

void SetDebugOverlay(bool on) {
  debugOverlay() = on;
}

void BuildBoot() {
  ui::MakeCameras();
  ui::MakeEventSystem(false);
  MakePersistentObjects();

  auto* canvas = ui::MakeCanvas();
  ui::MakeBackground(canvas, "", ui::color::kNavy, ui::color::kNavyDeep);
  auto* logo = ui::Node("Logo", canvas);
  logo->rect.Place({0.5f, 0.5f}, {0, 40}, {560, 120});
  ui::Label(logo, "VELTO GAMES", 54, ui::color::kWhite, engine::TextAnchor::MiddleCenter, true);
  auto* sub = ui::Node("Tagline", canvas);
  sub->rect.Place({0.5f, 0.5f}, {0, -40}, {560, 60});
  ui::Label(sub, "deskpick", 28, ui::WithAlpha(ui::color::kGold, 0.9f));
  auto* loader = ui::Node("Loader", canvas);
  loader->AddComponent<game::PageController>();
  loader->AddComponent<BootLoader>();
}

}  // namespace app

void app::stores::Overlay(engine::Context& c) {
  c.Make<app::Overlay>();
}
