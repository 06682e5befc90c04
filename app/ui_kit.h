// ui_kit.h: building blocks shared by the scenes: palette, panels, labels, buttons, cameras,
// the screen fader and small presentation components.
#pragma once

#include <functional>
#include <string>

#include "engine/animator.h"
#include "engine/ui.h"

namespace app::ui {

namespace color {
inline constexpr engine::Color kNavy{0.17f, 0.23f, 0.38f, 1};
inline constexpr engine::Color kNavyDeep{0.11f, 0.15f, 0.27f, 1};
inline constexpr engine::Color kCoral{0.95f, 0.42f, 0.33f, 1};
inline constexpr engine::Color kTeal{0.15f, 0.66f, 0.60f, 1};
inline constexpr engine::Color kGold{1.0f, 0.76f, 0.26f, 1};
inline constexpr engine::Color kCream{1.0f, 0.965f, 0.90f, 1};
inline constexpr engine::Color kPeach{1.0f, 0.87f, 0.74f, 1};
inline constexpr engine::Color kInk{0.22f, 0.24f, 0.31f, 1};
inline constexpr engine::Color kMuted{0.47f, 0.49f, 0.56f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kBrown{0.42f, 0.25f, 0.14f, 1};
inline constexpr engine::Color kOrange{0.98f, 0.56f, 0.22f, 1};
}  // namespace color

engine::Color WithAlpha(engine::Color c, float a);

// A plain object with a rectangle.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent);
// An object filling its parent.
engine::GameObject* Fill(const std::string& name, engine::GameObject* parent);
// A rounded panel; radius 0 is a plain rectangle.
engine::Image* Panel(engine::GameObject* obj, engine::Color c, int radius);
// A soft shadow behind a panel placed at the same rectangle (add before the panel).
engine::GameObject* ShadowFor(engine::GameObject* parent, engine::Vector2 anchor,
                              engine::Vector2 pos, engine::Vector2 size, int radius);
engine::Text* Label(engine::GameObject* obj, const std::string& text, float size, engine::Color c,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool bold = false);

struct ButtonStyle {
  std::string sprite = "ui_btn_orange";    // nine-sliced glossy face with its own lip
  engine::Color fallback = color::kCoral;  // face colour if the sprite is missing
  engine::Color text = color::kWhite;
  float fontSize = 38;
  std::string icon;  // optional icon sprite left of the label (centred without a label)
  float iconSize = 44;
};
// The game's four button faces, each with its sprite and the colour used when it is missing.
enum class Tone { Orange, Green, Blue, Pink };
ButtonStyle Style(Tone tone, float fontSize = 38, const std::string& icon = "",
                  float iconSize = 44);
// A button with a centred label; the click plays "seButton" and then runs `onClick`.
engine::GameObject* MakeButton(engine::GameObject* parent, const std::string& name,
                               const std::string& label, engine::Vector2 anchor,
                               engine::Vector2 pos, engine::Vector2 size, const ButtonStyle& style,
                               std::function<void()> onClick);
// A bold label with a soft drop shadow, for text on pictures and coloured faces.
engine::Text* ShadowLabel(engine::GameObject* obj, const std::string& text, float size,
                          engine::Color c,
                          engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// Drawn width of a one-line label, estimated (CJK square, Latin half width).
float EstimateTextWidth(const std::string& text, float size);
// An image from the assets (a plain coloured rectangle in `fallback` when it is missing).
engine::Image* Picture(engine::GameObject* obj, const std::string& sprite,
                       engine::Color fallback = color::kWhite);

// The header card at the top of a screen's safe area, with the back button that fades to the
// title on its left; the screen adds its own content to it.
// `onBack` replaces the fade to the title (the game screen pauses a run instead).
engine::GameObject* MakeHeader(engine::GameObject* safe, float height,
                               std::function<void()> onBack = {});
// The panel kept inside the safe part of the picture.
engine::GameObject* MakeSafeArea(engine::GameObject* parent);

// Scene scaffolding: the camera with its fitting components, the event system, the canvas.
void MakeCameras();
engine::GameObject* MakeEventSystem(bool active);
engine::GameObject* MakeCanvas();
// The screen's backdrop picture (a gradient when it is missing).
engine::GameObject* MakeBackground(engine::GameObject* parent, const std::string& sprite,
                                   engine::Color top, engine::Color bottom);

// The curtain between screens: fades in when the scene starts; trigger "to<Scene>" fades out
// and asks the PageController on the fader for "<Scene>,<fade>" so the fade finishes first.
engine::GameObject* MakeFader(engine::GameObject* canvas,
                              const std::vector<std::string>& destinations);
inline constexpr float kFadeSeconds = 0.3f;
// Starts the fade to a scene (the fader of the active scene).
void FadeTo(const std::string& scene);

// Keeps a text equal to another (the shadow copy of a label whose text changes).
class MirrorText : public engine::Component {
  ENGINE_COMPONENT(MirrorText)
 public:
  engine::Ref<engine::Text> source;
  void Update() override;
};

// Scales its object in from `from` to 1 over `seconds` whenever it becomes active.
class PopIn : public engine::Component {
  ENGINE_COMPONENT(PopIn)
 public:
  float from = 0.7f;
  float seconds = 0.18f;
  float rest = 1;  // the scale it settles at (a fitted dialog's)
  bool running() const { return running_; }
  void OnEnable() override;

 private:
  engine::Routine Run();
  bool running_ = false;
};

// Keeps a centred dialog card inside `room` (a screen's safe area, which also keeps clear of a
// bottom banner): centred on it, scaled down when it is too small, never up.
class FitInto : public engine::Component {
  ENGINE_COMPONENT(FitInto)
 public:
  engine::Ref<engine::GameObject> room;
  float margin = 8;
  void Update() override;
};

// Animation clip shorthands.
std::shared_ptr<engine::AnimClip> Clip(const std::string& name, float length,
                                       std::vector<engine::AnimCurve> curves,
                                       std::vector<engine::AnimEvent> events = {});
// Keys for an object switched on at time t and kept on (a step, not a ramp).
std::vector<std::pair<float, float>> OnAt(float t);
std::vector<std::pair<float, float>> OffAt(float t);

}  // namespace app::ui
