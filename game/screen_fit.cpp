// screen_fit.cpp: the three fitting components; each acts once, when its object is created.
#include "game/screen_fit.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "engine/world.h"
#include "services/ads_sdk/test_creatives.h"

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

void BannerRoom::Update() {
  auto& r = gameObject()->rect;
  const float canvasH = engine::World::Get().canvasSize().y;
  // The banner is measured from the picture's bottom; the panel may already start above it.
  const float inset = services::ads_sdk::TestCreatives::BottomBannerInset();
  const float want = std::max(0.0f, inset - r.anchorMin.y * canvasH);
  if (want == reserved_) return;
  r.sizeDelta.y += reserved_ - want;
  r.anchoredPosition.y += (want - reserved_) * r.pivot.y;
  reserved_ = want;
}

void BannerRoom::Dump(engine::Json& out) const {
  out["reserved"] = reserved_;
}

Bars LetterboxBars() {
  Bars b;
  auto* w = engine::World::TryGet();
  if (!w) return b;
  const engine::Vector2 canvas = w->canvasSize();
  // Screen corners in canvas units (origin at the picture's bottom left, y up).
  const engine::Vector2 topLeft = w->ScreenToCanvas({0, 0});
  const engine::Vector2 bottomRight =
      w->ScreenToCanvas({float(engine::Screen::width()), float(engine::Screen::height())});
  // Under half a unit is rounding, not a bar.
  auto bar = [](float v) { return v > 0.5f ? v : 0.0f; };
  b.left = bar(-topLeft.x);
  b.top = bar(topLeft.y - canvas.y);
  b.right = bar(bottomRight.x - canvas.x);
  b.bottom = bar(-bottomRight.y);
  return b;
}

void CoverScreen::Update() {
  const Bars b = LetterboxBars();
  gameObject()->rect.Stretch(-b.left, -b.bottom, -b.right, -b.top);
}

namespace {

constexpr int kEdgeDepth = 16;      // pixels of the picture's edge that make a bar's colour
constexpr int kColumnSamples = 64;  // a side bar's colours along its height

// Average colour of the rectangle [x0, x1) x [y0, y1) of `img` (rows top to bottom).
engine::Color Average(const engine::ImageData& img, int x0, int y0, int x1, int y1) {
  double sum[4] = {0, 0, 0, 0};
  long n = 0;
  for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) {
      const std::uint8_t* p =
          &img.rgba[(std::size_t(y) * std::size_t(img.width) + std::size_t(x)) * 4];
      for (int k = 0; k < 4; ++k) sum[k] += p[k];
      ++n;
    }
  if (n == 0) return engine::Color::Clear();
  return {float(sum[0] / n / 255), float(sum[1] / n / 255), float(sum[2] / n / 255),
          float(sum[3] / n / 255)};
}

bool Readable(const engine::Sprite& s) {
  if (!s) return false;
  engine::EnsurePixels(*s);
  return s->width > 0 && s->height > 0 && s->rgba.size() >= std::size_t(s->width) * s->height * 4;
}

}  // namespace

engine::Color LetterboxFill::EdgeColor(const engine::Sprite& sprite, int edge, engine::Color tint) {
  if (!Readable(sprite)) return tint;
  const engine::ImageData& img = *sprite;
  const int d = std::min(kEdgeDepth, std::min(img.width, img.height));
  engine::Color c = edge == 1 ? Average(img, 0, img.height - d, img.width, img.height)
                              : Average(img, 0, 0, img.width, d);
  c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, 1};
  return c;
}

engine::Sprite LetterboxFill::EdgeColumn(const engine::Sprite& sprite, int edge) {
  if (!Readable(sprite)) return {};
  const engine::ImageData& img = *sprite;
  const int d = std::min(kEdgeDepth, img.width);
  const int x0 = edge == 0 ? 0 : img.width - d;
  auto out = std::make_shared<engine::ImageData>();
  out->name = img.name + "#edge" + std::to_string(edge);
  out->width = 1;
  out->height = kColumnSamples;
  out->rgba.resize(std::size_t(kColumnSamples) * 4);
  // Each sample averages a window twice its share of the height: soft, with no streaks.
  const float step = float(img.height) / kColumnSamples;
  for (int i = 0; i < kColumnSamples; ++i) {
    const int y0 = int(float(i) * step - step / 2), y1 = int(float(i + 1) * step + step / 2);
    const engine::Color c = Average(img, x0, y0, x0 + d, y1);
    auto to8 = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::uint8_t* p = &out->rgba[std::size_t(i) * 4];
    p[0] = to8(c.r), p[1] = to8(c.g), p[2] = to8(c.b), p[3] = 255;
  }
  return out;
}

void LetterboxFill::Start() {
  auto* own = GetComponent<engine::Image>();
  const engine::Sprite src = own ? own->sprite : engine::Sprite{};
  const engine::Color tint = own ? own->color : engine::Color::White();
  static const char* kNames[4] = {"BarLeft", "BarBottom", "BarRight", "BarTop"};
  for (int e = 0; e < 4; ++e) {
    auto* bar = engine::CreateObject(kNames[e], gameObject());
    auto* img = bar->AddComponent<engine::Image>();
    img->raycastTarget = false;
    if (e == 0 || e == 2) {
      img->sprite = EdgeColumn(src, e);
      img->color = {tint.r, tint.g, tint.b, 1};
      if (!img->sprite) img->color = EdgeColor(src, e, tint);
    } else {
      img->color = EdgeColor(src, e, tint);
    }
    bar->SetActive(false);
    bars_[e] = bar;
  }
  Update();
}

void LetterboxFill::Update() {
  const Bars b = LetterboxBars();
  const float size[4] = {b.left, b.bottom, b.right, b.top};
  for (int e = 0; e < 4; ++e) {
    engine::GameObject* bar = bars_[e].get();
    if (!bar) continue;
    bar->SetActive(size[e] > 0);
    if (size[e] <= 0) continue;
    auto& r = bar->rect;
    // Along the picture's edge, just outside it, reaching the screen's edge.
    switch (e) {
      case 0:
        r.anchorMin = {0, 0}, r.anchorMax = {0, 1}, r.pivot = {1, 0.5f};
        break;
      case 1:
        r.anchorMin = {0, 0}, r.anchorMax = {1, 0}, r.pivot = {0.5f, 1};
        break;
      case 2:
        r.anchorMin = {1, 0}, r.anchorMax = {1, 1}, r.pivot = {0, 0.5f};
        break;
      default:
        r.anchorMin = {0, 1}, r.anchorMax = {1, 1}, r.pivot = {0.5f, 0};
        break;
    }
    r.anchoredPosition = {0, 0};
    const bool side = e == 0 || e == 2;
    r.sizeDelta = side ? engine::Vector2{size[e], 0} : engine::Vector2{0, size[e]};
  }
}

}  // namespace game
