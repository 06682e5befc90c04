// panel_layout.cpp: row layout of the panel's entries and the panel's fit to the screen.
#include "framework/promo/panel_layout.h"

#include <algorithm>
#include <vector>

#include "engine/world.h"

namespace corvane {

void EntryList::Arrange() {
  std::vector<engine::GameObject*> shown;
  for (const auto& child : gameObject()->children())
    if (child->activeSelf() && !child->destroyed()) shown.push_back(child.get());
  const int cols = std::max(1, columns);
  float y = padTop;
  for (std::size_t row = 0; row * cols < shown.size(); ++row) {
    const std::size_t first = row * cols;
    const std::size_t n = std::min<std::size_t>(cols, shown.size() - first);
    float rowWidth = spacingX * float(n - 1), rowHeight = 0;
    for (std::size_t i = first; i < first + n; ++i) {
      rowWidth += shown[i]->rect.sizeDelta.x;
      rowHeight = std::max(rowHeight, shown[i]->rect.sizeDelta.y);
    }
    float x = -rowWidth / 2;
    for (std::size_t i = first; i < first + n; ++i) {
      engine::RectTransform& rt = shown[i]->rect;
      rt.anchorMin = rt.anchorMax = {0.5f, 1};
      rt.pivot = {0, 1};
      rt.anchoredPosition = {x, -y};
      x += rt.sizeDelta.x + spacingX;
    }
    y += rowHeight + spacingY;
  }
  if (!shown.empty()) y += padBottom - spacingY;
  engine::RectTransform& own = gameObject()->rect;
  own.anchorMin = {0, 1};
  own.anchorMax = {1, 1};
  own.pivot = {0.5f, 1};
  own.sizeDelta.y = shown.empty() ? 0 : y;
}

void FitToParent::Fit() {
  engine::GameObject* o = gameObject();
  const engine::RectTransform& rt = o->rect;
  float w = 0, h = 0;
  if (engine::GameObject* p = o->parent(); p && p->rect.rect.width > 0) {
    w = p->rect.rect.width;
    h = p->rect.rect.height;
  } else {
    // Before the first layout pass: the canvas, as a stretched parent will be.
    const engine::Vector2 canvas = engine::World::Get().canvasSize();
    w = canvas.x;
    h = canvas.y;
  }
  if (rt.sizeDelta.x <= 0 || rt.sizeDelta.y <= 0 || w <= 0 || h <= 0) return;
  const float s = std::min({maxScale, w * fill / rt.sizeDelta.x, h * fill / rt.sizeDelta.y});
  o->rect.localScale = {s, s, 1};
}

}  // namespace corvane
