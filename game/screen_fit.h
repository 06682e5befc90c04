// screen_fit.h: fitting a scene to the device: camera viewport, orthographic width, safe area.
#pragma once

#include "engine/object.h"
#include "engine/ui.h"

namespace game {

// Fits the camera's viewport to the design aspect (bars at the sides or top and bottom), once,
// then removes itself.
class CameraAspectComponents : public engine::Component {
  ENGINE_COMPONENT(CameraAspectComponents)
 public:
  float _sizeH = 1136;
  float _sizeW = 640;
  void Awake() override;
  // Two decimals, halves to the even neighbour.
  static float Round2(float v);
  static engine::Rect Viewport(float sizeW, float sizeH, int screenW, int screenH,
                               engine::Rect current);
};

// Keeps the visible width on screens narrower than the design aspect.
class CameraAspectComponents2 : public engine::Component {
  ENGINE_COMPONENT(CameraAspectComponents2)
 public:
  int MaxDesignHeight = 1136;
  int MaxDesignWidth = 640;
  float DesignRatioW = 9;
  float DesignRatioH = 16;
  float DefaultOrthographicSize = 5;
  void Awake() override;
};

// Clamps the panel's anchors into the screen's safe area, once.
class SafeAreaBounds : public engine::Component {
  ENGINE_COMPONENT(SafeAreaBounds)
 public:
  engine::RectTransform* target = nullptr;
  void Awake() override;
};

// The letterbox bars around the picture in canvas units (0 where the picture meets the screen's
// edge): what a full-screen object reaches beyond a panel that fills the canvas.
struct Bars {
  float left = 0, bottom = 0, right = 0, top = 0;
};
Bars LetterboxBars();

// Stretches its object over the whole screen, bars included (its parent fills the canvas): a
// curtain or a dim that should cover the bars as well as the picture.
class CoverScreen : public engine::Component {
  ENGINE_COMPONENT(CoverScreen)
 public:
  void Update() override;
};

// On a screen's backdrop picture (which fills the canvas): fills the letterbox bars with the
// picture's own edge, so a phone taller or wider than the design shows no black. Top and bottom
// bars take the average colour of the picture's edge rows; side bars a softened copy of its edge
// columns (the picture's vertical gradient carries on). The picture itself does not move.
class LetterboxFill : public engine::Component {
  ENGINE_COMPONENT(LetterboxFill)
 public:
  void Start() override;
  void Update() override;
  // Edges: 0 left, 1 bottom, 2 right, 3 top.
  // The average colour of `sprite`'s bottom or top edge rows, tinted by `tint`.
  static engine::Color EdgeColor(const engine::Sprite& sprite, int edge, engine::Color tint);
  // A 1-pixel-wide column of softened colours along `sprite`'s left or right edge.
  static engine::Sprite EdgeColumn(const engine::Sprite& sprite, int edge);

 private:
  engine::Ref<engine::GameObject> bars_[4];  // left, bottom, right, top
};

// On a safe-area panel: keeps its bottom above a banner at the bottom of the screen (none, or one
// in the letterbox bar, takes nothing), following the banner as it comes and goes.
class BannerRoom : public engine::Component {
  ENGINE_COMPONENT(BannerRoom)
 public:
  void Update() override;
  float reserved() const { return reserved_; }
  void Dump(engine::Json& out) const override;

 private:
  float reserved_ = 0;  // canvas units taken off the panel's bottom
};

}  // namespace game
