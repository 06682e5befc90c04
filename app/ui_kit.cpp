// ui_kit.cpp: the scenes' shared building blocks.
#include "app/ui_kit.h"

#include <algorithm>

#include "app/ui_art.h"
#include "app/widgets.h"
#include "engine/log.h"
#include "engine/utf8.h"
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
  // Grown by blur on every side to hold the soft edge: 270 by 392 becomes 298 by 420. It sits 6
  // lower than the given position, so more of it shows below the panel.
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

// Adds a full square for each wide character and one measured width for all the narrow ones
// together. MakeButton uses the sum to centre an icon and its label as one group.
float EstimateTextWidth(const std::string& text, float size) {
  float w = 0;
  std::string narrow;  // the characters that are not square
  int count = 0;
  for (std::size_t i = 0; i < text.size();) {
    // CJK glyphs (and anything from U+0800 on) are square; Latin letters vary in width.
    const std::size_t start = i;
    // Decode moves i past the character, which is why the loop has no step of its own.
    if (engine::utf8::Decode(text, i) >= 0x800) {
      w += size;
    } else {
      narrow.append(text, start, i - start);
      ++count;
    }
  }
  if (narrow.empty()) return w;
  // The backend's font measures them (a label is bold); without one, about half a square each.
  float measured = 0, h = 0;
  engine::DrawCmd cmd;
  cmd.kind = engine::DrawCmd::Kind::Text;
  cmd.text = narrow;
  cmd.fontSize = size;
  cmd.bold = true;
  // The box is far larger than a label needs, so its size does not limit the measured width.
  cmd.dst = {0, 0, 1e6f, 1e6f};
  engine::Backend* b = engine::World::TryGet() ? engine::World::Get().backend() : nullptr;
  if (b && b->MeasureText(cmd, &measured, &h) && measured > 0) return w + measured;
  // Reached without a world or backend, or when measuring fails. At size 40, two wide characters
  // and three Latin letters come to 80 + 3 * 40 * 0.55 = 146.
  return w + float(count) * size * 0.55f;
}

engine::Image* Picture(GameObject* obj, const std::string& sprite, engine::Color fallback) {
  auto* img = obj->AddComponent<engine::Image>();
  img->sprite = OptionalSprite(sprite);
  // The fallback colour applies only when the sprite is missing; a caller that passes zero alpha
  // gets an invisible image then, not a plain block.
  if (!img->sprite) img->color = fallback;
  return img;
}

engine::Text* ShadowLabel(GameObject* obj, const std::string& text, float size, engine::Color c,
                          engine::TextAnchor align) {
  GameObject* shade = Fill("Shade", obj);
  shade->rect.anchoredPosition = {0, -2.5f};
  Label(shade, text, size, {0, 0, 0, 0.28f}, align, true);
  GameObject* front = Fill("Text", obj);
  engine::Text* t = Label(front, text, size, c, align, true);
  // Callers receive only the front text and may change it later, as the title's counters do; the
  // mirror carries each change over to the shade.
  shade->AddComponent<MirrorText>()->source = t;
  return t;
}

ButtonStyle Style(Tone tone, float fontSize, const std::string& icon, float iconSize) {
  ButtonStyle s;
  switch (tone) {
    case Tone::Orange:
      s.sprite = "ui_btn_orange", s.fallback = color::kCoral;
      break;
    case Tone::Green:
      s.sprite = "ui_btn_green", s.fallback = color::kTeal;
      break;
    case Tone::Blue:
      s.sprite = "ui_btn_blue", s.fallback = color::kNavy;
      break;
    case Tone::Pink:
      s.sprite = "ui_btn_pink", s.fallback = color::kCoral;
      break;
  }
  s.fontSize = fontSize;
  s.icon = icon;
  s.iconSize = iconSize;
  return s;
}

GameObject* MakeHeader(GameObject* safe, float height, std::function<void()> onBack) {
  GameObject* header = Node("Header", safe);
  header->rect.Place({0.5f, 1}, {0, -12}, {616, height});
  header->rect.pivot = {0.5f, 1};
  Picture(header, "ui_panel", color::kCream)->raycastTarget = false;
  if (!onBack) onBack = [] { FadeTo("Title"); };
  GameObject* b = MakeButton(header, "BackButton", "", {0, 0.5f}, {20, 0}, {88, 88},
                             Style(Tone::Blue, 38, "ui_icon_back", 40), std::move(onBack));
  b->rect.pivot = {0, 0.5f};
  b->GetComponent<engine::Button>()->back = true;
  return header;
}

GameObject* MakeSafeArea(GameObject* parent) {
  GameObject* safe = Fill("SafeArea", parent);
  safe->AddComponent<game::SafeAreaBounds>();
  safe->AddComponent<game::BannerRoom>();
  return safe;
}

GameObject* MakeButton(GameObject* parent, const std::string& name, const std::string& label,
                       Vector2 anchor, Vector2 pos, Vector2 size, const ButtonStyle& style,
                       std::function<void()> onClick) {
  GameObject* b = Node(name, parent);
  b->rect.Place(anchor, pos, size);
  Picture(b, style.sprite, style.fallback);
  // The art's lip takes the bottom few pixels: content sits a little above the centre.
  GameObject* content = Fill("Content", b);
  content->rect.Stretch(0, 8, 0, 0);
  float shift = 0;
  if (!style.icon.empty()) {
    // Icon and label centred together; the label's width is estimated from its characters.
    GameObject* icon = Node("Icon", content);
    const float gap = 10;
    float textW = EstimateTextWidth(label, style.fontSize);
    float groupW = label.empty() ? style.iconSize : style.iconSize + gap + textW;
    // x and shift are offsets from the middle of the content. With a 48 icon, a gap of 10 and a
    // label 100 wide, the group is 158: the icon's centre is at -79 + 24 = -55 and the label's at
    // -79 + 48 + 10 + 50 = 29, so the group spans -79 to 79.
    float x = -groupW / 2 + style.iconSize / 2;
    icon->rect.Place({0.5f, 0.5f}, {x, 0}, {style.iconSize, style.iconSize});
    auto* img = Picture(icon, style.icon, {1, 1, 1, 0});
    img->preserveAspect = true;
    img->raycastTarget = false;
    shift = label.empty() ? 0 : -groupW / 2 + style.iconSize + gap + textW / 2;
  }
  if (!label.empty()) {
    GameObject* text = Fill("Label", content);
    text->rect.anchoredPosition.x = shift;
    ShadowLabel(text, label, style.fontSize, style.text);
  }
  auto* ces = b->AddComponent<game::CommonEventScript>();
  engine::Ref<game::CommonEventScript> sound(ces);
  b->AddComponent<engine::Button>()->AddListener([sound, fn = std::move(onClick)] {
    // The sound comes before the action. fn may be empty: the title's switches pass none and add
    // their own listener to the finished button.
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

GameObject* MakeBackground(GameObject* parent, const std::string& sprite, engine::Color top,
                           engine::Color bottom) {
  GameObject* bg = Fill("Background", parent);
  auto* img = bg->AddComponent<engine::Image>();
  img->sprite = OptionalSprite(sprite);
  if (!img->sprite) img->sprite = art::Gradient(top, bottom);
  img->raycastTarget = false;
  bg->AddComponent<game::LetterboxFill>();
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
  curtain->AddComponent<game::CoverScreen>();  // the bars fade with the picture
  auto ctl = std::make_shared<engine::AnimatorController>();
  ctl->defaultState = "in";
  // Uncovers the scene, then switches the curtain off at the end so that it stops blocking taps,
  // and moves on to "shown", which has no clip and simply waits.
  ctl->states.push_back({"in",
                         Clip("in", kFadeSeconds,
                              {engine::Curve("Curtain", P::GroupAlpha, {{0, 1}, {kFadeSeconds, 0}}),
                               engine::Curve("Curtain", P::Active, OffAt(kFadeSeconds))}),
                         1, "shown"});
  ctl->states.push_back({"shown", nullptr, 1, ""});
  char delay[32];
  // The event carries one string, so the fade time travels in it as text: a fade of 0.3 seconds to
  // "Main" would give "Main,0.30".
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
    // The trigger has the same name as its state. FadeTo builds that name from "to" and the scene,
    // so both places must change together.
    ctl->transitions.push_back({"", state, "", true, state});
  }
  fader->AddComponent<engine::Animator>()->controller = ctl;
  fader->AddComponent<game::PageController>();
  return fader;
}

void FadeTo(const std::string& scene) {
  GameObject* fader = engine::World::Get().FindByName("Fader");
  auto* anim = fader ? fader->GetComponent<engine::Animator>() : nullptr;
  // rfind at position 0 is a starts-with test: in state "toMain" a second tap is ignored, so the
  // first destination wins. "in" and "shown" get through, and a new state that is not an exit must
  // not begin with "to". Without a fader the call does nothing.
  if (!anim || anim->state().rfind("to", 0) == 0) return;  // already leaving
  // A destination the fader was not built with would leave the button doing nothing.
  if (!anim->controller || !anim->controller->Find("to" + scene)) {
    engine::Debug::LogError("[Fader]no fade to " + scene);
    return;
  }
  anim->SetTrigger("to" + scene);
}

void MirrorText::Update() {
  auto* t = GetComponent<engine::Text>();
  if (t && source && t->text != source->text) t->text = source->text;
}

void PopIn::OnEnable() {
  StartCoroutine(Run());
}

engine::Routine PopIn::Run() {
  float t = 0;
  auto& s = gameObject()->rect.localScale;
  running_ = true;
  while (t < seconds) {
    float u = t / seconds;
    // Cubic ease-out, fast at first and slow at the end: halfway through, u = 0.5 gives 1 - 0.125
    // = 0.875, so with from = 0.6 and rest = 1 the scale is already 0.95.
    float ease = 1 - (1 - u) * (1 - u) * (1 - u);
    // rest is read afresh on each frame, so FitInto can change the target size while the pop is
    // playing.
    s.x = s.y = rest * (from + (1 - from) * ease);
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  // The loop's last step stops short of the end, so the exact size is set here. This also covers a
  // duration of 0, when the loop and its division are skipped.
  s.x = s.y = rest;
  running_ = false;
}

void FitInto::Update() {
  auto* w = engine::World::TryGet();
  if (!room || !w) return;
  auto& r = gameObject()->rect;
  const engine::Rect area = room->rect.world;
  // A room with no size yet would give a zero or negative scale; the next Update tries again.
  if (area.width <= 0 || area.height <= 0) return;
  // Shrinks to fit but never enlarges. For a 700 by 700 card in a 600 by 800 room with margin 20,
  // the candidates are 1, 560 / 700 = 0.8 and 760 / 700 = 1.09, so k is 0.8.
  const float k = std::min({1.0f, (area.width - 2 * margin) / r.sizeDelta.x,
                            (area.height - 2 * margin) / r.sizeDelta.y});
  // Centred on the room (the card is anchored at the canvas's centre).
  const engine::Vector2 canvas = w->canvasSize();
  // The room's centre is turned into an offset from the canvas's centre: on a canvas 1136 high, a
  // room from y = 100 with height 1036 has its centre at 618, which gives 50.
  r.anchoredPosition = {area.x + area.width / 2 - canvas.x / 2,
                        area.y + area.height / 2 - canvas.y / 2};
  if (auto* pop = GetComponent<PopIn>()) {
    // The new target is stored before the running check. While the pop plays, PopIn alone writes
    // the scale and ends on this value; writing it here too would make the card jump to full size.
    pop->rest = k;
    if (pop->running()) return;
  }
  r.localScale.x = r.localScale.y = k;
}

}  // namespace app::ui
