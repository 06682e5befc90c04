// ui_kit.cpp: the scenes' shared building blocks.
#include "app/ui_kit.h"

#include "app/ui_art.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/page_controller.h"
#include "game/screen_fit.h"

namespace app::ui {

using engine::GameObject;
using engine::Vector2;

engine::Color WithAlpha(engine::Color c, float a) {
  c.a = a;
  return c;
}

GameObject* Node(const std::string& name, GameObject* parent) {
  return engine::CreateObject(name, parent);
}

GameObject* Fill(const std::string& name, GameObject* parent) {
  GameObject* o = engine::CreateObject(name, parent);
  o->rect.Stretch();
  return o;
}

engine::Image* Panel(GameObject* obj, engine::Color c, int radius) {
  auto* img = obj->AddComponent<engine::Image>();
  img->color = c;
  if (radius > 0) img->sprite = art::RoundedRect(radius);
  return img;
}

GameObject* ShadowFor(GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size, int radius) {
  const int blur = 14;
  GameObject* s = Node("Shadow", parent);
  s->rect.Place(anchor, {pos.x, pos.y - 6}, {size.x + blur * 2, size.y + blur * 2});
  auto* img = s->AddComponent<engine::Image>();
  img->sprite = art::Shadow(radius, blur);
  img->color = {1, 1, 1, 0.22f};
  img->raycastTarget = false;
  return s;
}

engine::Text* Label(GameObject* obj, const std::string& text, float size, engine::Color c,
                    engine::TextAnchor align, bool bold) {
  auto* t = obj->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = c;
  t->alignment = align;
  t->bold = bold;
  return t;
}

GameObject* MakeButton(GameObject* parent, const std::string& name, const std::string& label,
                       Vector2 anchor, Vector2 pos, Vector2 size, const ButtonStyle& style,
                       std::function<void()> onClick) {
  int radius = style.radius > 0 ? style.radius : int(size.y / 2);
  GameObject* b = Node(name, parent);
  b->rect.Place(anchor, pos, size);
  if (style.shadow) ShadowFor(b, {0.5f, 0.5f}, {0, -4}, size, radius);
  // A darker lip under the face; pressing pushes the face down onto it.
  GameObject* lip = Node("Lip", b);
  lip->rect.Place({0.5f, 0.5f}, {0, -6}, size);
  Panel(lip, {style.face.r * 0.74f, style.face.g * 0.74f, style.face.b * 0.74f, style.face.a},
        radius)
      ->raycastTarget = false;
  GameObject* face = Fill("Face", b);
  Panel(face, style.face, radius);
  Label(Fill("Label", face), label, style.fontSize, style.text, engine::TextAnchor::MiddleCenter,
        true);
  b->AddComponent<PressFeedback>()->face = face;
  auto* ces = b->AddComponent<game::CommonEventScript>();
  engine::Ref<game::CommonEventScript> sound(ces);
  b->AddComponent<engine::Button>()->AddListener([sound, fn = std::move(onClick)] {
    if (sound) sound->PlaySE("seButton");
    if (fn) fn();
  });
  return b;
}

void MakeCameras() {
  GameObject* cam = Node("Main Camera", nullptr);
  auto* c = cam->AddComponent<engine::Camera>();
  c->backgroundColor = color::kNavyDeep;
  cam->AddComponent<game::CameraAspectComponents>();
  // The backdrop camera keeps the world width on narrow phones (sprites outside the canvas).
  GameObject* back = Node("BackCamera", nullptr);
  back->AddComponent<engine::Camera>()->backgroundColor = color::kNavyDeep;
  back->AddComponent<game::CameraAspectComponents2>();
}

GameObject* MakeEventSystem(bool active) {
  GameObject* es = Node("EventSystem", nullptr);
  es->AddComponent<engine::EventSystem>();
  es->SetActive(active);
  return es;
}

GameObject* MakeCanvas() {
  GameObject* canvas = Node("Canvas", nullptr);
  canvas->rect.Stretch();
  return canvas;
}

GameObject* MakeBackground(GameObject* parent, engine::Color top, engine::Color bottom) {
  GameObject* bg = Fill("Background", parent);
  auto* img = bg->AddComponent<engine::Image>();
  img->sprite = art::Gradient(top, bottom);
  img->raycastTarget = false;
  struct Dot {
    Vector2 anchor, pos;
    float size, alpha;
  };
  const Dot dots[] = {{{0, 1}, {40, -260}, 300, 0.22f},
                      {{1, 1}, {-30, -520}, 220, 0.16f},
                      {{0, 0}, {90, 180}, 260, 0.14f},
                      {{1, 0}, {-60, 330}, 340, 0.18f}};
  for (const Dot& d : dots) {
    GameObject* o = Node("Dot", bg);
    o->rect.Place(d.anchor, d.pos, {d.size, d.size});
    o->rect.pivot = {0.5f, 0.5f};
    auto* di = o->AddComponent<engine::Image>();
    di->sprite = art::Circle(int(d.size));
    di->color = WithAlpha(color::kWhite, d.alpha);
    di->raycastTarget = false;
  }
  return bg;
}

std::shared_ptr<engine::AnimClip> Clip(const std::string& name, float length,
                                       std::vector<engine::AnimCurve> curves,
                                       std::vector<engine::AnimEvent> events) {
  auto c = std::make_shared<engine::AnimClip>();
  c->name = name;
  c->length = length;
  c->curves = std::move(curves);
  c->events = std::move(events);
  return c;
}

std::vector<std::pair<float, float>> OnAt(float t) {
  if (t <= 0) return {{0, 1}};
  return {{0, 0}, {t - 0.0001f, 0}, {t, 1}};
}
std::vector<std::pair<float, float>> OffAt(float t) {
  if (t <= 0) return {{0, 0}};
  return {{0, 1}, {t - 0.0001f, 1}, {t, 0}};
}

GameObject* MakeFader(GameObject* canvas, const std::vector<std::string>& destinations) {
  using P = engine::AnimCurve::Prop;
  GameObject* fader = Fill("Fader", canvas);
  GameObject* curtain = Fill("Curtain", fader);
  curtain->AddComponent<engine::Image>()->color = color::kNavyDeep;  // blocks taps while shown
  curtain->AddComponent<engine::CanvasGroup>();
  auto ctl = std::make_shared<engine::AnimatorController>();
  ctl->defaultState = "in";
  ctl->states.push_back({"in",
                         Clip("in", kFadeSeconds,
                              {engine::Curve("Curtain", P::GroupAlpha, {{0, 1}, {kFadeSeconds, 0}}),
                               engine::Curve("Curtain", P::Active, OffAt(kFadeSeconds))}),
                         1, "shown"});
  ctl->states.push_back({"shown", nullptr, 1, ""});
  char delay[32];
  std::snprintf(delay, sizeof delay, "%.2f", kFadeSeconds);
  for (const std::string& dest : destinations) {
    std::string state = "to" + dest;
    ctl->states.push_back(
        {state,
         Clip(state, kFadeSeconds,
              {engine::Curve("Curtain", P::Active, {{0, 1}}),
               engine::Curve("Curtain", P::GroupAlpha, {{0, 0}, {kFadeSeconds, 1}})},
              {{0, "GoScene", dest + "," + delay}}),
         1, ""});
    ctl->transitions.push_back({"", state, "", true, state});
  }
  fader->AddComponent<engine::Animator>()->controller = ctl;
  fader->AddComponent<game::PageController>();
  return fader;
}

void FadeTo(const std::string& scene) {
  GameObject* fader = engine::World::Get().FindByName("Fader");
  auto* anim = fader ? fader->GetComponent<engine::Animator>() : nullptr;
  if (!anim || anim->state().rfind("to", 0) == 0) return;  // already leaving
  anim->SetTrigger("to" + scene);
}

void PressFeedback::Update() {
  auto* b = GetComponent<engine::Button>();
  if (!face || !b) return;
  bool down = b->pressed;
  face->rect.anchoredPosition.y = down ? -4.0f : 0.0f;
  if (auto* img = face->GetComponent<engine::Image>()) {
    if (!down) base_ = img->color;
    float k = down ? 0.9f : 1.0f;
    img->color = {base_.r * k, base_.g * k, base_.b * k, base_.a};
  }
}

void PopIn::OnEnable() {
  StartCoroutine(Run());
}

engine::Routine PopIn::Run() {
  float t = 0;
  auto& s = gameObject()->rect.localScale;
  while (t < seconds) {
    float u = t / seconds;
    float ease = 1 - (1 - u) * (1 - u) * (1 - u);
    s.x = s.y = from + (1 - from) * ease;
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  s.x = s.y = 1;
}

}  // namespace app::ui
