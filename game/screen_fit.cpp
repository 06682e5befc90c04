// screen_fit.cpp: the three fitting components; each acts once, when its object is created.
#include "game/screen_fit.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "engine/world.h"

namespace game {

float CameraAspectComponents::Round2(float v) {
  // nearbyint follows the rounding mode, which is to-nearest-even unless someone changed it.
  int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  float r = std::nearbyint(v * 100.0f) / 100.0f;
  std::fesetround(saved);
  return r;
}

engine::Rect CameraAspectComponents::Viewport(float sizeW, float sizeH, int screenW, int screenH,
                                              engine::Rect current) {
  float design = sizeH / sizeW;
  float screen = float(screenH) / float(screenW);
  if (design > screen) {
    float s = screen / design;
    return {Round2((1 - s) * 0.5f), 0, Round2(s), 1};
  }
  if (design < screen) {
    float s = design / screen;
    return {0, Round2((1 - s) * 0.5f), 1, Round2(s)};
  }
  return current;
}

void CameraAspectComponents::Awake() {
  if (auto* cam = GetComponent<engine::Camera>())
    cam->rect =
        Viewport(_sizeW, _sizeH, engine::Screen::width(), engine::Screen::height(), cam->rect);
  engine::Destroy(this);
}

void CameraAspectComponents2::Awake() {
  auto* cam = GetComponent<engine::Camera>();
  if (!cam) return;
  cam->orthographicSize = DefaultOrthographicSize;
  float w = float(engine::Screen::width()), h = float(engine::Screen::height());
  if (w / h < DesignRatioW / DesignRatioH) {
    cam->backgroundColor = {0, 0, 0, 0.1f};
    cam->orthographicSize = h / w * float(MaxDesignWidth) * 0.5f;
  }
}

void SafeAreaBounds::Awake() {
  target = &gameObject()->rect;
  float W = float(engine::Screen::width()), H = float(engine::Screen::height());
  // The canvas fills the camera's picture; a letterboxed picture's bars may already hold the
  // notch, so only the part of the unsafe border that overlaps the picture counts.
  engine::Rect vp{0, 0, 1, 1};
  if (auto* cam = engine::Camera::main()) vp = cam->rect;
  float px = vp.x * W, py = vp.y * H, pw = vp.width * W, ph = vp.height * H;
  if (pw <= 0 || ph <= 0) px = 0, py = 0, pw = W, ph = H;
  engine::Rect safe = engine::Screen::safeArea();
  auto frac = [](float v, float from, float len) {
    return std::clamp((v - from) / len, 0.0f, 1.0f);
  };
  float x0 = frac(safe.x, px, pw), x1 = frac(safe.x + safe.width, px, pw);
  float y0 = frac(safe.y, py, ph), y1 = frac(safe.y + safe.height, py, ph);
  for (engine::Vector2* a : {&target->anchorMin, &target->anchorMax}) {
    a->x = std::clamp(a->x, x0, std::max(x0, x1));
    a->y = std::clamp(a->y, y0, std::max(y0, y1));
  }
}

}  // namespace game
