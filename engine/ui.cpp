// ui.cpp: UI components, the layout pass, the draw list, raycasts and tap routing.
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

// Turns the object tree into rectangles, then into draw commands or a pointer hit, and turns input
// events into presses, scrolling and clicks. World::Layout has to run first: it sets the viewport,
// the canvas scale and each visited object's world rectangle, which drawing, raycasts and
// scrolling read. BuildDrawList and Raycast share one tree walk, so what is drawn last is also
// what the pointer hits first. ProcessInput works on the rectangles of the latest layout, and a
// scroll it makes shows after the next one. Canvas coordinates grow upwards, screen pixels
// downwards.
Color SteppedColor(Color c, int steps) {
  // A colour that is opaque, fully transparent or has no steps passes unchanged. Otherwise alpha
  // goes to the nearest step and the other channels follow in proportion: with 10 steps, alpha
  // 0.43 becomes 0.4 and a red of 0.43 also becomes 0.4.
  if (steps <= 0 || !(c.a > 0) || c.a >= 1) return c;
  // Scaling all four keeps a fade to or from transparent black on its own line.
  const float a = std::round(c.a * float(steps)) / float(steps);
  // Snapped well below a byte's precision, so that rounding noise in the scale cannot tell
  // two frames of one step apart.
  auto snap = [k = a / c.a](float v) { return std::round(v * k * 4096.0f) / 4096.0f; };
  return {snap(c.r), snap(c.g), snap(c.b), a};
}

Json ColorJson(const Color& c) {
  return Json::array({c.r, c.g, c.b, c.a});
}

void Image::Dump(Json& out) const {
  out["sprite"] = SpriteName(sprite);
  out["color"] = ColorJson(color);
  out["fill"] = fillAmount;
  out["enabled"] = enabled();
}
void RawImage::Dump(Json& out) const {
  out["texture"] = texture ? Json::array({texture->width, texture->height}) : Json(nullptr);
  out["color"] = ColorJson(color);
}
void Text::Dump(Json& out) const {
  out["text"] = text;
  out["color"] = ColorJson(color);
  // The fitted size and extent come from Walker::Fit, so they describe the last time this text was
  // put in a draw list, not necessarily its present content.
  if (bestFit) {
    out["fontSize"] = fontSize;
    out["fittedFontSize"] = fittedFontSize;
    out["extent"] = Json::array({extent.x, extent.y});
  }
  if (clipToRect) out["clipToRect"] = true;
}
void Button::Dump(Json& out) const {
  out["interactable"] = interactable;
}
void GridLayoutGroup::Dump(Json& out) const {
  out["cellSize"] = Json::array({cellSize.x, cellSize.y});
}
void ScrollRect::Dump(Json& out) const {
  out["verticalNormalizedPosition"] = verticalNormalizedPosition;
}
void CanvasGroup::Dump(Json& out) const {
  out["alpha"] = alpha;
}
void Camera::Dump(Json& out) const {
  out["rect"] = Json::array({rect.x, rect.y, rect.width, rect.height});
  out["orthographicSize"] = orthographicSize;
  out["backgroundColor"] = ColorJson(backgroundColor);
}

// Layout and BuildDrawList both allow for the same search finding no camera, and callers here must
// do so too.
Camera* Camera::main() {
  return World::Get().FindObjectOfType<Camera>();
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  auto listeners = onClick_;  // a listener may change the list or destroy us
  Ref<Button> self(this);
  // Each listener has its own try block, so one that throws a std::exception is logged and the
  // rest still run.
  for (auto& fn : listeners) {
    if (!self) break;
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogException(std::string(e.what()) + " (in a button listener of " +
                          gameObject()->name + ")");
    }
  }
}

// A row of c cells needs c * cell + (c - 1) * spacing, so c is (avail + spacing) / (cell +
// spacing) rounded down. For 320 units, cells of 100 and spacing of 10 that is 330 / 110 = 3. The
// 0.001 keeps rounding noise from losing a column on an exact fit. The result is at least 1, as
// callers divide by it.
int GridLayoutGroup::Columns(float width) const {
  if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
  float avail = width - padLeft - padRight;
  int cols = int(std::floor((avail + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
  return std::max(1, cols);
}

float GridLayoutGroup::PreferredHeight(float width, int n) const {
  int cols = Columns(width);
  // Rounds up: 7 cells in 3 columns make (7 + 2) / 3 = 3 rows. Without cells only the padding is
  // left.
  int rows = n > 0 ? (n + cols - 1) / cols : 0;
  return padTop + padBottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

// Returns one rectangle per child, filling rows left to right from the top down, in the same space
// as area.
std::vector<Rect> GridLayoutGroup::Cells(const Rect& area, int n) const {
  std::vector<Rect> out;
  if (n <= 0) return out;
  int cols = Columns(area.width);
  int rows = (n + cols - 1) / cols;
  // With fewer cells than columns the block is only as wide as the cells, so two cells in a
  // four-column grid are still centred or right-aligned properly. A short last row below full ones
  // stays at the block's left.
  int usedCols = std::min(cols, n);
  float bw = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
  float bh = rows * cellSize.y + (rows - 1) * spacing.y;
  float innerW = area.width - padLeft - padRight, innerH = area.height - padTop - padBottom;
  int a = int(childAlignment);
  // The alignment's number counts row by row through a 3 by 3 grid: 5 gives fx = 1 and fy = 0.5,
  // the right edge at middle height.
  float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;  // 0 left/top … 1 right/bottom
  float x0 = padLeft + (innerW - bw) * fx;
  float y0 = padTop + (innerH - bh) * fy;
  for (int i = 0; i < n; ++i) {
    int c = i % cols, r = i / cols;
    float x = area.x + x0 + c * (cellSize.x + spacing.x);
    // Rows are counted down from the top edge, but a Rect starts at its bottom, hence the cell
    // height taken off in the next line.
    float top = area.yMax() - y0 - r * (cellSize.y + spacing.y);
    out.push_back({x, top - cellSize.y, cellSize.x, cellSize.y});
  }
  return out;
}

// --- layout

namespace {

// world = local * s + o, per axis (no rotation in this UI).
struct Xf {
  float sx = 1, sy = 1, ox = 0, oy = 0;
  Vector2 Apply(Vector2 p) const { return {p.x * sx + ox, p.y * sy + oy}; }
  // Maps two opposite corners and sorts them, so a negative scale still yields a rectangle with
  // positive width and height.
  Rect Apply(const Rect& r) const {
    Vector2 a = Apply(Vector2{r.x, r.y}), b = Apply(Vector2{r.xMax(), r.yMax()});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
};

struct LayoutCtx {
  // Lays out one object and then its children. The rectangles and pivots passed down are in
  // unscaled canvas units from the canvas origin, not relative to the parent; scale is gathered
  // separately in xf and applied only for rt.world. `forced` is the cell a grid parent has
  // assigned, or null.
  void Node(GameObject* o, const Rect& parentRect, Vector2 parentPivot, const Xf& xf,
            const Rect* forced) {
    RectTransform& rt = o->rect;
    // The two kinds of component the layout reads, in one look at the object's components.
    GridLayoutGroup* grid = nullptr;
    ScrollRect* sr = nullptr;
    for (auto& c : o->components()) {
      if (c->destroyed()) continue;
      if (!grid) grid = ComponentCast<GridLayoutGroup>(c.get());
      if (!sr) sr = ComponentCast<ScrollRect>(c.get());
    }
    Rect local;
    Vector2 pivotPos;
    // A grid cell replaces anchors and anchored position altogether; sizeDelta is overwritten with
    // the cell's size.
    if (forced) {
      local = *forced;
      pivotPos = {local.x + local.width * rt.pivot.x, local.y + local.height * rt.pivot.y};
      rt.sizeDelta = {local.width, local.height};
    } else {
      float ax0 = parentRect.x + rt.anchorMin.x * parentRect.width;
      float ax1 = parentRect.x + rt.anchorMax.x * parentRect.width;
      float ay0 = parentRect.y + rt.anchorMin.y * parentRect.height;
      float ay1 = parentRect.y + rt.anchorMax.y * parentRect.height;
      // sizeDelta is added to the span between the anchors: anchors 0 and 1 in a parent 640 wide
      // with a sizeDelta of -40 give 600.
      float w = ax1 - ax0 + rt.sizeDelta.x;
      if (GridLayoutGroup* g = grid; g && g->fitHeight) {
        int n = 0;
        for (auto& c : o->children())
          if (c->activeSelf() && !c->destroyed()) ++n;
        // Solves for the sizeDelta that makes h below equal the grid's preferred height, so it has
        // to come before h is computed.
        rt.sizeDelta.y = g->PreferredHeight(w, n) - (ay1 - ay0);
      }
      float h = ay1 - ay0 + rt.sizeDelta.y;
      // The pivot sits at its own fraction of the anchor span, moved by anchoredPosition; the
      // rectangle is then placed around it.
      pivotPos = {ax0 + (ax1 - ax0) * rt.pivot.x + rt.anchoredPosition.x,
                  ay0 + (ay1 - ay0) * rt.pivot.y + rt.anchoredPosition.y};
      local = {pivotPos.x - w * rt.pivot.x, pivotPos.y - h * rt.pivot.y, w, h};
    }
    // The object's own rectangle is kept relative to its pivot, and its position relative to the
    // parent's pivot.
    rt.rect = {-local.width * rt.pivot.x, -local.height * rt.pivot.y, local.width, local.height};
    rt.localPosition = {pivotPos.x - parentPivot.x, pivotPos.y - parentPivot.y, 0};
    // Scale about the pivot.
    Xf own;
    own.sx = xf.sx * rt.localScale.x;
    own.sy = xf.sy * rt.localScale.y;
    // This offset keeps the pivot where the parent's transform puts it. With a parent scale of 1,
    // a pivot at 100 and a local scale of 0.5, it is 50, and 100 * 0.5 + 50 is 100 again.
    own.ox = xf.ox + xf.sx * (pivotPos.x - pivotPos.x * rt.localScale.x);
    own.oy = xf.oy + xf.sy * (pivotPos.y - pivotPos.y * rt.localScale.y);
    rt.world = own.Apply(local);

    // Runs before the children are visited, so content below this object gets its new position in
    // the same pass.
    if (sr && sr->content) {
      GameObject* content = sr->content.get();
      float viewH = local.height;
      float contentH = content->rect.sizeDelta.y +
                       (content->rect.anchorMax.y - content->rect.anchorMin.y) * viewH;
      // The content's own sizeDelta may still be that of the previous pass, so a fitted grid's
      // height is worked out here from its present children, taking the view's width as the
      // content's.
      if (auto* g = content->GetComponent<GridLayoutGroup>(); g && g->fitHeight) {
        int n = 0;
        for (auto& c : content->children())
          if (c->activeSelf() && !c->destroyed()) ++n;
        contentH = g->PreferredHeight(local.width, n);
      }
      float overflow = std::max(0.0f, contentH - viewH);
      sr->verticalNormalizedPosition = std::clamp(sr->verticalNormalizedPosition, 0.0f, 1.0f);
      // Position 1 shows the top and 0 the bottom: content of 1000 in a view of 400 at 0.25 is
      // raised by 600 * 0.75 = 450.
      content->rect.anchoredPosition.y = overflow * (1 - sr->verticalNormalizedPosition);
    }

    std::vector<Rect> cells;
    if (grid) {
      int n = 0;
      for (auto& c : o->children())
        if (c->activeSelf() && !c->destroyed()) ++n;
      cells = grid->Cells(local, n);
    }
    std::size_t k = 0;
    for (auto& c : o->children()) {
      if (c->destroyed()) continue;
      const Rect* f = nullptr;
      // Only active children use up a cell, matching the count above; an inactive one is laid out
      // from its anchors.
      if (grid && c->activeSelf() && k < cells.size()) f = &cells[k++];
      Node(c.get(), local, pivotPos, own, f);
    }
  }
};

}  // namespace

void World::Layout() {
  Camera* cam = FindObjectOfType<Camera>();
  Rect vp = cam ? cam->rect : Rect{0, 0, 1, 1};
  float W = float(screenWidth), H = float(screenHeight);
  // The camera's rectangle is a fraction of the screen measured from the bottom, the viewport is
  // in pixels from the top: y 0 and height 0.9 on a screen 1000 high start at pixel 100.
  viewport_ = {vp.x * W, (1 - vp.y - vp.height) * H, vp.width * W, vp.height * H};
  if (viewport_.w <= 0 || viewport_.h <= 0) viewport_ = {0, 0, W, H};
  // The smaller ratio wins, so an area of 640 by 1136 units always fits and the spare room makes
  // the canvas larger. A viewport of 1280x1136 gives scale 1 and a canvas of 1280 by 1136.
  canvasScale_ = std::min(viewport_.w / 640.0f, viewport_.h / 1136.0f);
  if (canvasScale_ <= 0) canvasScale_ = 1;
  canvasSize_ = {viewport_.w / canvasScale_, viewport_.h / canvasScale_};
  Rect root{0, 0, canvasSize_.x, canvasSize_.y};
  LayoutCtx ctx;
  for (Scene* s : loadedScenes())
    for (auto& r : s->roots())
      if (!r->destroyed())
        ctx.Node(r.get(), root, {root.width / 2, root.height / 2}, Xf{}, nullptr);
}

// Flips the y axis as well as scaling; ScreenToCanvas is its exact inverse, and the two must
// change together.
Vector2 World::CanvasToScreen(Vector2 p) const {
  return {viewport_.x + p.x * canvasScale_, viewport_.y + (canvasSize_.y - p.y) * canvasScale_};
}
Vector2 World::ScreenToCanvas(Vector2 p) const {
  return {(p.x - viewport_.x) / canvasScale_, canvasSize_.y - (p.y - viewport_.y) / canvasScale_};
}

namespace {

PixelRect ToPixels(const World& w, const Rect& r) {
  // A pixel rectangle starts at its top left, which is the canvas rectangle's yMax.
  Vector2 tl = w.CanvasToScreen({r.x, r.yMax()});
  return {tl.x, tl.y, r.width * w.canvasScale(), r.height * w.canvasScale()};
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that do not meet give zero width or height, never a negative one, and Inside then
  // finds no point in them.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// One walk for two jobs: with `list` set it emits draw commands, without it it looks for the
// object under `probe`. Sharing the walk keeps clipping and order the same for both.
struct Walker {
  World& w;
  DrawList* list = nullptr;  // drawing
  Vector2 probe{};           // raycasting (screen px)
  GameObject* hit = nullptr;

  bool Inside(const PixelRect& px, bool clip, const PixelRect& clipRect) const {
    // The left and top edges count as inside, the right and bottom ones do not, so a point on the
    // border of two touching rectangles belongs to one of them.
    bool inside =
        probe.x >= px.x && probe.x < px.x + px.w && probe.y >= px.y && probe.y < px.y + px.h;
    if (inside && clip)
      inside = probe.x >= clipRect.x && probe.x < clipRect.x + clipRect.w &&
               probe.y >= clipRect.y && probe.y < clipRect.y + clipRect.h;
    return inside;
  }

  void Visit(GameObject* o, float alpha, bool blocks, bool clip, PixelRect clipRect) {
    // Leaves out the whole subtree, not just this object.
    if (!o->activeSelf() || o->destroyed()) return;
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      alpha *= g->alpha;
      // Once a group stops blocking, nothing below it can block again; alpha likewise multiplies
      // down the tree.
      blocks = blocks && g->blocksRaycasts;
    }
    PixelRect px = ToPixels(w, o->rect.world);
    // A scroll view takes the pointer anywhere over it, its gaps between items included, so a
    // drag or the wheel from there scrolls it; the items drawn over it still come first.
    if (!list && blocks && Inside(px, clip, clipRect))
      if (auto* sr = o->GetComponent<ScrollRect>(); sr && sr->enabled()) hit = o;
    for (auto& c : o->components()) {
      auto* gr = ComponentCast<Graphic>(c.get());
      if (!gr || !gr->enabled() || gr->alive() == false) continue;
      if (list) Emit(o, gr, px, alpha, clip, clipRect);
      // A later hit overwrites an earlier one, so what remains is the topmost graphic. Alpha is
      // not looked at: an invisible graphic with raycastTarget set still takes the pointer.
      if (!list && gr->raycastTarget && blocks && Inside(px, clip, clipRect)) hit = o;
    }
    // Comes after the object's own graphics, so the clip holds for its children only. A nested
    // clip can narrow the outer one but not widen it.
    if (o->GetComponent<Mask>() || o->GetComponent<ScrollRect>()) {
      clipRect = clip ? Intersect(clipRect, px) : px;
      clip = true;
    }
    for (auto& ch : o->children()) Visit(ch.get(), alpha, blocks, clip, clipRect);
  }

  void Emit(GameObject* o, Graphic* gr, const PixelRect& px, float alpha, bool clip,
            const PixelRect& clipRect) {
    DrawCmd cmd;
    cmd.dst = px;
    cmd.color = SteppedColor(gr->color, gr->colorSteps);
    // The group alpha is applied after the stepping, so only the graphic's own colour moves in
    // steps.
    cmd.color.a *= alpha;
    cmd.clip = clip;
    cmd.clipRect = clipRect;
    if (cmd.color.a <= 0.001f) return;
    if (auto* img = ComponentCast<Image>(gr)) {
      cmd.kind = DrawCmd::Kind::Sprite;
      cmd.sprite = img->sprite;
      cmd.fillMethod = img->fillMethod;
      cmd.fillAmount = img->fillAmount;
      cmd.preserveAspect = img->preserveAspect;
      cmd.borderScale = w.canvasScale();
      if (auto* b = o->GetComponent<Button>(); b && b->pressed) {
        cmd.color.r *= b->pressedTint;
        cmd.color.g *= b->pressedTint;
        cmd.color.b *= b->pressedTint;
      }
    } else if (auto* raw = ComponentCast<RawImage>(gr)) {
      if (!raw->texture) return;
      cmd.kind = DrawCmd::Kind::Sprite;
      cmd.sprite = raw->texture;
    } else if (auto* t = ComponentCast<Text>(gr)) {
      if (t->text.empty()) return;
      cmd.kind = DrawCmd::Kind::Text;
      cmd.text = t->text;
      // The ratio of world to local height is the scale gathered from localScale alone. Size 20 at
      // a canvas scale of 1.5 on an object scaled by 2 is drawn at 60 pixels.
      float scaleY = o->rect.rect.height > 0 ? o->rect.world.height / o->rect.rect.height : 1;
      cmd.fontSize = t->fontSize * w.canvasScale() * scaleY;
      cmd.align = t->alignment;
      cmd.richText = t->richText;
      cmd.lineSpacing = t->lineSpacing;
      cmd.bold = t->bold;
      if (t->bestFit) Fit(t, cmd, t->fontSize <= 0 ? 1 : cmd.fontSize / t->fontSize);
      if (t->clipToRect) {
        cmd.clipRect = clip ? Intersect(clipRect, px) : px;
        cmd.clip = true;
      }
    } else {
      return;
    }
    list->cmds.push_back(std::move(cmd));
  }

  // The largest whole pixel size from fontSize down to minFontSize at which the backend lays
  // the text out inside its rectangle; worked out again only when something it depends on
  // changes.
  void Fit(Text* t, DrawCmd& cmd, float unitsToPx) {
    Backend* b = w.backend();
    // The key joins the text, the raw bytes of the sizes and one byte of flags. A new setting that
    // affects measuring has to be added here, or a stale size is reused.
    std::string key = t->text;
    for (float v : {cmd.dst.w, cmd.dst.h, cmd.fontSize, t->minFontSize, t->lineSpacing})
      key.append(reinterpret_cast<const char*>(&v), sizeof v);
    key += char(int(cmd.align) * 4 + cmd.bold * 2 + cmd.richText);
    if (key == t->fitKey_ && t->fittedFontSize > 0) {
      cmd.fontSize = t->fittedFontSize * unitsToPx;
      return;
    }
    float fw = 0, fh = 0;
    // The asked size stays in use. The key is not stored, so the next draw tries to measure again.
    if (!b || !b->MeasureText(cmd, &fw, &fh)) {
      t->fittedFontSize = t->fontSize;
      t->extent = {};
      return;
    }
    // Measures a copy, so trial sizes do not reach the real command. Half a pixel of excess is
    // tolerated in each direction.
    auto fits = [&](int px, float* ew, float* eh) {
      DrawCmd probe = cmd;
      probe.fontSize = float(px);
      return b->MeasureText(probe, ew, eh) && *ew <= cmd.dst.w + 0.5f && *eh <= cmd.dst.h + 0.5f;
    };
    // Both bounds are whole pixels of at least 1, with lo no greater than hi. Size 40 and minimum
    // 10 at 1.5 pixels per unit search from 15 to 60.
    int hi = std::max(1, int(std::lround(cmd.fontSize)));
    int lo = std::max(1, std::min(hi, int(std::lround(t->minFontSize * unitsToPx))));
    float ew = fw, eh = fh;
    int best = lo;
    // The first measurement, at the asked size, settles the common case without a search.
    if (fw <= cmd.dst.w + 0.5f && fh <= cmd.dst.h + 0.5f) {
      best = hi;
    } else if (!fits(lo, &ew, &eh)) {
      best = lo;  // does not fit even at the smallest size: clipToRect cuts the rest
    } else {
      int good = lo, bad = hi;  // invariant: good fits, bad does not
      while (bad - good > 1) {
        // Halves the gap each time: from 15 and 60 the first trial is 37, and the next is 48 if
        // that fits or 26 if not. This relies on text growing with its size.
        int mid = (good + bad) / 2;
        float mw = 0, mh = 0;
        if (fits(mid, &mw, &mh))
          good = mid;
        else
          bad = mid;
      }
      best = good;
      // Measured once more because ew and eh still hold the result for lo, not for the size
      // chosen.
      fits(best, &ew, &eh);
    }
    cmd.fontSize = float(best);
    // Kept in the units of fontSize, not in pixels; the early return above multiplies it back.
    t->fittedFontSize = float(best) / unitsToPx;
    t->extent = {ew, eh};
    t->fitKey_ = std::move(key);
  }
};

}  // namespace

DrawList World::BuildDrawList() {
  DrawList list;
  list.width = screenWidth;
  list.height = screenHeight;
  list.clear = Color::Black();
  list.viewport = viewport_;
  Camera* cam = FindObjectOfType<Camera>();
  list.background = cam ? cam->backgroundColor : Color::Black();
  // The background is opaque whatever alpha the camera's colour has.
  list.background.a = 1;
  Walker wk{*this};
  wk.list = &list;
  for (Scene* s : loadedScenes())
    for (auto& r : s->roots()) wk.Visit(r.get(), 1, true, false, {});
  return list;
}

// Takes screen pixels and returns the topmost object there, or null when nothing blocks the
// pointer.
GameObject* World::Raycast(Vector2 screenPx) {
  Walker wk{*this};
  wk.probe = screenPx;
  for (Scene* s : loadedScenes())
    for (auto& r : s->roots()) wk.Visit(r.get(), 1, true, false, {});
  return wk.hit;
}

namespace {

bool InputOn(World& w) {
  bool on = false;
  w.ForEachObject(
      [&](GameObject* o) {
        if (auto* es = o->GetComponent<EventSystem>(); es && es->enabled()) on = true;
      },
      false);
  return on;
}

// Climbs from the hit to the nearest enabled button, so a tap on a label inside a button counts
// for it. A button that is not interactable ends the search with null instead of passing the tap
// to one further out.
Button* ClickTarget(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent())
    if (auto* b = o->GetComponent<Button>(); b && b->enabled())
      return b->interactable ? b : nullptr;
  return nullptr;
}

// Passes over scroll views that are disabled or not vertical, so an outer one can take the
// movement.
ScrollRect* ScrollTarget(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent())
    if (auto* s = o->GetComponent<ScrollRect>(); s && s->enabled() && s->vertical) return s;
  return nullptr;
}

// A positive canvasDy moves the content up, towards its end: with an overflow of 600, a step of 60
// takes the position from 1 to 0.9. Content no taller than its view does not scroll.
void ScrollBy(ScrollRect* sr, float canvasDy) {
  GameObject* content = sr->content.get();
  if (!content) return;
  float viewH = sr->gameObject()->rect.world.height;
  float contentH = content->rect.world.height;
  float overflow = contentH - viewH;
  if (overflow <= 0) return;
  sr->verticalNormalizedPosition =
      std::clamp(sr->verticalNormalizedPosition - canvasDy / overflow, 0.0f, 1.0f);
}

}  // namespace

void World::ProcessInput() {
  // Takes the whole queue first, so an event queued by a listener lands in the emptied input_ and
  // waits for the next call.
  auto events = std::move(input_);
  input_.clear();
  const bool on = !events.empty() && InputOn(*this);  // most frames have no events
  for (auto& ev : events) {
    switch (ev.type) {
      case InputEvent::Type::PointerDown: {
        mouseDown_ = true;
        dragging_ = false;
        pressPos_ = {ev.x, ev.y};
        pressed_ = nullptr;
        if (!on) break;
        GameObject* hit = Raycast({ev.x, ev.y});
        if (Button* b = ClickTarget(hit)) {
          pressed_ = b->gameObject();
          b->pressed = true;
        } else {
          // Something other than a button is remembered too, so that a drag starting on it can
          // scroll.
          pressed_ = hit;
        }
        break;
      }
      case InputEvent::Type::PointerMove: {
        if (!mouseDown_ || !pressed_) break;
        float dy = ev.y - pressPos_.y;
        // Up to 12 screen pixels of vertical movement still count as a tap. pressPos_ stays put
        // until then, so the first scroll step includes the distance already covered.
        if (!dragging_ && std::abs(dy) > 12.0f) dragging_ = true;
        if (dragging_) {
          if (ScrollRect* sr = ScrollTarget(pressed_.get())) ScrollBy(sr, -dy / canvasScale_);
          // Once dragging, the button loses its pressed look, and PointerUp will not click it.
          if (auto* b = pressed_->GetComponent<Button>()) b->pressed = false;
          // Moves the reference point, so that the next dy is only the movement since this event.
          pressPos_ = {ev.x, ev.y};
        }
        break;
      }
      case InputEvent::Type::PointerUp: {
        mouseDown_ = false;
        GameObject* down = pressed_.get();
        pressed_ = nullptr;
        if (down)
          if (auto* b = down->GetComponent<Button>()) b->pressed = false;
        // Asked afresh instead of using `on`, since an earlier event of this batch may have
        // switched input off.
        if (!down || dragging_ || !InputOn(*this)) break;
        // The release is hit-tested anew: it clicks only when the same button is under the pointer
        // as at the press.
        Button* b = ClickTarget(Raycast({ev.x, ev.y}));
        if (b && b->gameObject() == down) {
          // Reported before the click, while the object still has the path the tap was made on;
          // the listener may change the tree.
          if (onTap) onTap(down->Path());
          b->Click();
        }
        break;
      }
      case InputEvent::Type::Wheel: {
        if (ScrollRect* sr = ScrollTarget(Raycast({ev.x, ev.y}))) ScrollBy(sr, -ev.wheel * 60.0f);
        break;
      }
      case InputEvent::Type::Touches:
        realTouches_ = ev.touches;
        break;
      case InputEvent::Type::Pause:
        NotifyPause(ev.on);
        break;
      case InputEvent::Type::Focus:
        NotifyFocus(ev.on);
        break;
      case InputEvent::Type::Quit:
        Application::Quit();
        break;
      // Only the size is stored; viewport and canvas scale keep their old values until the next
      // Layout.
      case InputEvent::Type::Resize:
        screenWidth = int(ev.x);
        screenHeight = int(ev.y);
        break;
      case InputEvent::Type::Back: {
        if (!on) break;
        // The back button a tap could reach (one under a dialog is covered by it); of two, the
        // one drawn later, on top.
        Button* target = nullptr;
        ForEachObject(
            [&](GameObject* o) {
              auto* b = o->GetComponent<Button>();
              if (!b || !b->back || !b->enabled() || !b->interactable) return;
              const Rect& r = o->rect.world;
              // Only the centre is probed, so a button whose centre is covered does not count even
              // when its edges show.
              const Vector2 c = CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
              if (ClickTarget(Raycast(c)) == b) target = b;
            },
            false);
        if (target) {
          if (onTap) onTap(target->gameObject()->Path());  // recorded as the tap it stands for
          target->Click();
        }
        break;
      }
    }
  }
  // An injected count of zero or more overrides the real one. Otherwise a held mouse button counts
  // as at least one touch.
  touchCount =
      injectedTouches_ >= 0 ? injectedTouches_ : std::max(realTouches_, mouseDown_ ? 1 : 0);
}

}  // namespace engine
