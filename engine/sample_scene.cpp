// sample_scene.cpp: a small scene that exercises the engine end to end.
#include "engine/sample_scene.h"

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

// Supplies a scene, "EngineSample", in which a picture bobs up and down and a button makes it
// bounce and plays a sound. RegisterSampleScene hands the world a function that builds the camera,
// event system and canvas objects, and BounceController makes the two clips and the state machine
// for the picture. The button's listener joins the parts by firing the controller's trigger.
std::shared_ptr<AnimatorController> BounceController() {
  auto clip = std::make_shared<AnimClip>();
  clip->name = "bounce";
  clip->length = 0.6f;
  // Starts and ends at scale 1, so the picture does not jump in size when the bounce begins or
  // finishes.
  clip->curves.push_back(Curve("", AnimCurve::Prop::Scale, {{0, 1}, {0.15f, 1.25f}, {0.6f, 1}}));
  auto idle = std::make_shared<AnimClip>();
  idle->name = "idle";
  idle->length = 2;
  idle->loop = true;
  // The first and last keys are equal so that the loop has no jump, and 60 is also the y at which
  // the picture is placed below.
  idle->curves.push_back(Curve("", AnimCurve::Prop::PosY, {{0, 60}, {1, 80}, {2, 60}}));
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "idle";
  c->states = {{"idle", idle, 1, ""}, {"bounce", clip, 1, "idle"}};
  // The trigger name must stay the same as the one the button's listener passes to SetTrigger.
  c->transitions = {{"", "bounce", "", true, "bounce"}};
  return c;
}

}  // namespace

void RegisterSampleScene() {
  World::Get().RegisterScene("EngineSample", [] {
    CreateObject("Main Camera")->AddComponent<Camera>()->backgroundColor = {0.96f, 0.93f, 0.86f, 1};
    // Without an enabled EventSystem, World::ProcessInput ignores presses and the button would be
    // dead.
    CreateObject("EventSystem")->AddComponent<EventSystem>();
    auto* canvas = CreateObject("Canvas");
    canvas->rect.Stretch();

    auto* title = CreateObject("Title", canvas);
    title->rect.Place({0.5f, 1}, {0, -120}, {600, 120});
    auto* t = title->AddComponent<Text>();
    t->text = "引擎示例 · エンジン <color=#e0524a>sample</color>";
    t->fontSize = 44;
    t->color = {0.2f, 0.2f, 0.25f, 1};

    auto* pic = CreateObject("Sprite", canvas);
    pic->rect.Place({0.5f, 0.5f}, {0, 60}, {220, 350});
    auto* img = pic->AddComponent<Image>();
    // If the picture is missing, the empty sprite is drawn with a plain colour instead, so the
    // scene does not depend on this asset.
    img->sprite = Resources::Exists("chara01_a") ? Resources::LoadSprite("chara01_a") : Sprite{};
    if (!img->sprite) img->color = {0.45f, 0.62f, 0.86f, 1};
    auto* anim = pic->AddComponent<Animator>();
    anim->controller = BounceController();

    auto* button = CreateObject("Button", canvas);
    button->rect.Place({0.5f, 0}, {0, 200}, {320, 110});
    // Button is no Graphic, so this Image is what a raycast hits and what gets the pressed tint.
    // The label's Text is not a raycast target.
    auto* bimg = button->AddComponent<Image>();
    bimg->sprite =
        Resources::Exists("ui_button_green") ? Resources::LoadSprite("ui_button_green") : Sprite{};
    if (!bimg->sprite) bimg->color = {0.30f, 0.69f, 0.47f, 1};
    auto* label = CreateObject("Label", button);
    label->rect.Stretch();
    auto* lt = label->AddComponent<Text>();
    lt->text = "点我 Tap";
    lt->fontSize = 40;
    auto* src = button->AddComponent<AudioSource>();
    // The listener holds Refs, not raw pointers, so it can test whether each component still
    // exists when the click comes.
    Ref<AudioSource> source(src);
    Ref<Animator> animator(anim);
    button->AddComponent<Button>()->AddListener([source, animator] {
      if (source) source->PlayOneShot(Resources::LoadAudioClip("seButton"));
      if (animator) animator->SetTrigger("bounce");
    });
  });
}

}  // namespace engine
