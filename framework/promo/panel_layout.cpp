// panel_layout.cpp: row layout of the panel's entries and the card's fit to its space.
#include "framework/promo/panel_layout.h"

#include <algorithm>
#include <vector>

namespace corvane {

void EntryList::Arrange() {
  std::vector<engine::GameObject*> shown;
  // Entries still waiting for their picture are inactive and take no place, so the rows close up
  // around them.
  for (const auto& child : gameObject()->children())
    if (child->activeSelf() && !child->destroyed()) shown.push_back(child.get());
  // At least one column, since with zero the loop condition below would stay true for ever.
  const int cols = std::max(1, columns);
  float y = padTop;
  for (std::size_t row = 0; row * cols < shown.size(); ++row) {
    const std::size_t first = row * cols;
    // The last row may be short: 5 entries in 3 columns give rows of 3 and 2. The loop condition
    // keeps n at 1 or more, so n - 1 cannot wrap.
    const std::size_t n = std::min<std::size_t>(cols, shown.size() - first);
    float rowWidth = spacingX * float(n - 1), rowHeight = 0;
    for (std::size_t i = first; i < first + n; ++i) {
      rowWidth += shown[i]->rect.sizeDelta.x;
      rowHeight = std::max(rowHeight, shown[i]->rect.sizeDelta.y);
    }
    // Positions are measured from the top centre to each entry's top left corner. Two entries 800
    // wide with a gap of 40 make a row of 1640 and start at -820 and 20.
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
  // The last row also added a gap below itself, which is swapped for the bottom padding: one row
  // 400 high gives 36 + 400 + 36 = 472.
  if (!shown.empty()) y += padBottom - spacingY;
  engine::RectTransform& own = gameObject()->rect;
  own.anchorMin = {0, 1};
  own.anchorMax = {1, 1};
  own.pivot = {0.5f, 1};
  own.sizeDelta.y = shown.empty() ? 0 : y;
}

void CardFit::Fit() {
  engine::GameObject* o = gameObject();
  engine::GameObject* p = o->parent();
  // Until the first layout pass the space is unknown: the template's own form stands.
  if (!p || p->rect.rect.width <= 0 || p->rect.rect.height <= 0) return;
  const float w = p->rect.rect.width, h = p->rect.rect.height;
  const bool wide = w > h;
  const engine::Vector2 size = wide ? wideSize : tallSize;
  if (size.x <= 0 || size.y <= 0) return;
  o->rect.sizeDelta = size;
  if (list) list->columns = wide ? wideColumns : tallColumns;
  // The tightest limit wins. A 1920x1080 space takes the 2700x1480 form at min(1, 1804.8 / 2700,
  // 1015.2 / 1480), about 0.67; a 1080x1920 space has room for the tall form at full scale, so
  // maxScale holds it at 1.
  const float s = std::min({maxScale, w * fill / size.x, h * fill / size.y});
  o->rect.localScale = {s, s, 1};
}

}  // namespace corvane
