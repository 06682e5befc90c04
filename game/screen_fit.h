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

}  // namespace game
