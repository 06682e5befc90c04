// ui.h: UI components: graphics (image, raw image, text), button, grid layout, scroll view,
// canvas group, mask, camera and the input event system whose active flag gates taps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/object.h"
#include "engine/render.h"

namespace engine {

// A UI component that draws: its colour and whether it takes taps.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  // Shown with its alpha at the nearest of this many steps, the colour scaled along with it
  // (0: exactly). A slow fade over a wide area then repaints that many times, not every
  // frame; `color` itself keeps the exact value.
  int colorSteps = 0;
};

// The colour a graphic with `steps` colour steps is shown in.
Color SteppedColor(Color c, int steps);

// Draws a sprite (nine-sliced, filled or plain) or a filled rectangle.
class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  Sprite sprite;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  bool preserveAspect = false;
  void Dump(Json& out) const override;
};

// Draws a texture made at run time.
class RawImage : public Graphic {
  ENGINE_COMPONENT(RawImage)
 public:
  Texture2D texture;
  void Dump(Json& out) const override;
};

// Draws text in its rectangle, with colour and bold markup.
class Text : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 28;  // design units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool richText = true;
  bool bold = false;
  float lineSpacing = 1;
  // Shrinks the font, down to minFontSize, until the wrapped text fits its rectangle.
  bool bestFit = false;
  float minFontSize = 12;
  // Whatever still does not fit is cut at the rectangle's edges.
  bool clipToRect = false;
  void Dump(Json& out) const override;

  // Filled while drawing: the size used and the text's extent in pixels (bestFit only).
  float fittedFontSize = 0;
  Vector2 extent{};
  std::string fitKey_;  // what the fit was worked out for
};

// Calls its listeners when tapped.
class Button : public Component {
  ENGINE_COMPONENT(Button)
 public:
  bool interactable = true;
  // The screen's way back (a back, close or cancel button): the Esc key presses the one that
  // a tap at its centre would reach.
  bool back = false;
  // Listeners run in the order added; a listener may load a scene or destroy the button.
  void AddListener(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick_.clear(); }
  void Click();
  // Visual feedback while pressed: the button's own Image is tinted.
  float pressedTint = 0.82f;
  bool pressed = false;
  void Dump(Json& out) const override;

 private:
  std::vector<std::function<void()>> onClick_;
};

// Lays out its children in a grid of fixed cells.
class GridLayoutGroup : public Component {
  ENGINE_COMPONENT(GridLayoutGroup)
 public:
  enum class Constraint { Flexible, FixedColumnCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  float padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 1;
  bool fitHeight = false;  // sets its own height to the rows' height (content of a scroll view)
  void Dump(Json& out) const override;
  // Cell rectangles (local, y up) for n children inside `area`.
  std::vector<Rect> Cells(const Rect& area, int n) const;
  float PreferredHeight(float width, int n) const;
  int Columns(float width) const;
};

// Scrolls a content child vertically.
class ScrollRect : public Component {
  ENGINE_COMPONENT(ScrollRect)
 public:
  Ref<GameObject> content;  // a child laid out from the top (pivot at its top edge)
  bool vertical = true;
  float verticalNormalizedPosition = 1;  // 1 = top, 0 = bottom
  void Dump(Json& out) const override;
};

// Clips children to this object's rectangle.
class Mask : public Component {
  ENGINE_COMPONENT(Mask)
};

// Fades its subtree and can stop it taking taps.
class CanvasGroup : public Component {
  ENGINE_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool blocksRaycasts = true;
  void Dump(Json& out) const override;
};

// Taps are taken only while an EventSystem is active and enabled in a loaded scene.
class EventSystem : public Component {
  ENGINE_COMPONENT(EventSystem)
};

// The view the UI is drawn in: viewport and background colour.
class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  Rect rect{0, 0, 1, 1};  // viewport in fractions of the screen
  float orthographicSize = 5;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
  void Dump(Json& out) const override;
  static Camera* main();
};

Json ColorJson(const Color& c);

}  // namespace engine
