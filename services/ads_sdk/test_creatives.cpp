// test_creatives.cpp: builds the test adverts from engine UI parts on the overlay object.
#include "services/ads_sdk/test_creatives.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/ui.h"
#include "engine/world.h"
#include "services/ads_sdk/sdk_loop.h"

namespace services::ads_sdk {
namespace {

// Marks a creative and keeps what a test press runs.
class AdCreative : public engine::Component {
  ENGINE_COMPONENT(AdCreative)
 public:
  bool fullScreen = false;
  std::function<void()> press;  // banner: open; full screen: close
  void Dump(engine::Json& out) const override { out["fullScreen"] = fullScreen; }
};

// Keeps a bottom banner on the screen's safe bottom edge as the screen changes.
class BottomDock : public engine::Component {
  ENGINE_COMPONENT(BottomDock)
 public:
  // Overwrites y on each update, so the position ShowBanner() sets for a bottom banner is just its
  // starting point.
  void Update() override { gameObject()->rect.anchoredPosition.y = TestCreatives::BottomBannerY(); }
};

constexpr engine::Color kBannerColor{0.09f, 0.42f, 0.52f, 1};
constexpr engine::Color kShade{0, 0, 0, 0.86f};
constexpr engine::Color kCard{0.97f, 0.97f, 0.95f, 1};
constexpr engine::Color kInk{0.12f, 0.12f, 0.14f, 1};

engine::Text* AddText(engine::GameObject* parent, const std::string& name, const std::string& text,
                      float size, engine::Color color) {
  auto* o = engine::CreateObject(name, parent);
  o->rect.Stretch();
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  return t;
}

engine::GameObject* FreshCreative(const std::string& name) {
  engine::GameObject* layer = SdkLoop::Layer();
  if (!layer) return nullptr;
  // Destroyed at once, not deferred, so two creatives with the same name don't sit under the layer
  // together and a lookup by name finds the new one.
  if (auto* old = layer->Find(name)) engine::DestroyImmediate(old);
  return engine::CreateObject(name, layer);
}

AdCreative* Topmost(bool fullScreen) {
  engine::GameObject* layer = SdkLoop::Layer();
  if (!layer) return nullptr;
  const auto& kids = layer->children();
  // Walks the children from last to first, taking the last active creative of the wanted kind as
  // the topmost.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if ((*it)->destroyed() || !(*it)->activeSelf()) continue;
    if (auto* c = (*it)->GetComponent<AdCreative>(); c && c->fullScreen == fullScreen) return c;
  }
  return nullptr;
}

}  // namespace

float TestCreatives::UnitsPerDp() {
  auto* w = engine::World::TryGet();
  // Without a world the 640-unit width is assumed, giving 640 / 360, about 1.78 units per point.
  float width = w ? w->canvasSize().x : 640.0f;
  return width / 360.0f;
}

engine::Vector2 TestCreatives::BannerSize(BannerDp dp) {
  float k = UnitsPerDp();
  auto* w = engine::World::TryGet();
  engine::Vector2 canvas = w ? w->canvasSize() : engine::Vector2{640, 1136};
  float width = dp.width > 0 ? dp.width * k : canvas.x;
  float height = dp.height;
  if (height <= 0) {
    float screenDp = canvas.y / k;
    // Smart height steps with the screen height in points. A 640 x 1136 canvas is 639 points high,
    // so it gets 50 points, about 89 canvas units.
    height = screenDp <= 400 ? 32 : screenDp <= 720 ? 50 : 90;
  }
  return {width, height * k};
}

float TestCreatives::BottomBannerY() {
  auto* w = engine::World::TryGet();
  if (!w) return 0;
  // The screen's safe bottom edge in canvas units (the canvas counts up from the picture's
  // bottom, so the bar below it is negative).
  const engine::Rect safe = engine::Screen::safeArea();
  return w->ScreenToCanvas({0, float(engine::Screen::height()) - safe.y}).y;
}

float TestCreatives::BottomBannerInset() {
  // Uses LayerIfAny() so that merely asking for the inset doesn't create the overlay.
  engine::GameObject* layer = SdkLoop::LayerIfAny();
  if (!layer) return 0;
  float inset = 0;
  for (const auto& kid : layer->children()) {
    if (kid->destroyed() || !kid->activeSelf() || !kid->GetComponent<BottomDock>()) continue;
    // The banner's top edge is its y plus its height: at y -30 and height 89 it reaches 59 units
    // in. At y -100 the sum is -11, and the starting 0 wins.
    inset = std::max(inset, kid->rect.anchoredPosition.y + kid->rect.sizeDelta.y);
  }
  return inset;
}

engine::GameObject* TestCreatives::ShowBanner(const std::string& name, BannerDp dp, bool top,
                                              const std::string& caption,
                                              std::function<void()> onClick) {
  auto* root = FreshCreative(name);
  if (!root) return nullptr;
  root->rect.Place({0.5f, top ? 1.0f : 0.0f}, {0, top ? 0.0f : BottomBannerY()}, BannerSize(dp));
  // The dock also marks the banner for BottomBannerInset(), which skips creatives without one; a
  // top banner therefore adds no inset.
  if (!top) root->AddComponent<BottomDock>();
  root->AddComponent<engine::Image>()->color = kBannerColor;
  auto* tag = root->AddComponent<AdCreative>();
  auto* button = root->AddComponent<engine::Button>();
  // The button listener and the tag's press share this one callback object, so a real tap and
  // PressOpen() run the same function and the same captured state.
  auto click = std::make_shared<std::function<void()>>(std::move(onClick));
  button->AddListener([click] {
    if (*click) (*click)();
  });
  tag->press = [click] {
    if (*click) (*click)();
  };
  // Text scales with the strip up to a cap of 30: a height of 57 gives about 24, while 89 would
  // give 37 and is held at 30.
  float size = std::min(root->rect.sizeDelta.y * 0.42f, 30.0f);
  AddText(root, "Caption", caption, size, engine::Color::White());
  return root;
}

engine::GameObject* TestCreatives::ShowFullScreen(const std::string& name, const std::string& title,
                                                  const std::string& caption,
                                                  std::function<void()> onClose) {
  auto* root = FreshCreative(name);
  if (!root) return nullptr;
  root->rect.Stretch();
  root->AddComponent<engine::Image>()->color = kShade;  // also takes every tap below it
  auto* tag = root->AddComponent<AdCreative>();
  // Lets Topmost() tell this from a banner, so PressClose() finds it and PressOpen() passes over
  // it.
  tag->fullScreen = true;

  auto* card = engine::CreateObject("Card", root);
  card->rect.Place({0.5f, 0.5f}, {0, 0}, {520, 760});
  card->AddComponent<engine::Image>()->color = kCard;
  auto* titleText = AddText(card, "Title", title, 44, kInk);
  titleText->bold = true;
  // Replaces the stretched rect that AddText() gives each label; without this the title would fill
  // the card.
  titleText->gameObject()->rect.Place({0.5f, 1.0f}, {0, -110}, {480, 80});
  auto* cap = AddText(card, "Caption", caption, 24, kInk);
  cap->gameObject()->rect.Place({0.5f, 0.5f}, {0, -40}, {480, 300});

  // Held by pointer because the closure is copied into both the button and tag->press; separate
  // flags would let onClose run once for each copy.
  auto closed = std::make_shared<bool>(false);
  auto close = [closed, fn = std::make_shared<std::function<void()>>(std::move(onClose))] {
    // The flag is set before the callback runs, so an onClose that triggers close again returns
    // here. Nothing in this closure removes the creative; that is left to onClose.
    if (*closed) return;
    *closed = true;
    if (*fn) (*fn)();
  };
  auto* closeObj = engine::CreateObject("CloseButton", root);
  closeObj->rect.Place({1.0f, 1.0f}, {-24, -24}, {84, 84});
  closeObj->AddComponent<engine::Image>()->color = engine::Color{0.2f, 0.2f, 0.2f, 0.9f};
  closeObj->AddComponent<engine::Button>()->AddListener(close);
  AddText(closeObj, "Label", "X", 40, engine::Color::White());
  tag->press = close;
  return root;
}

void TestCreatives::SetCaption(engine::GameObject* creative, const std::string& caption) {
  if (!creative || creative->destroyed()) return;
  // Full-screen creatives keep the caption inside the card, banners directly under the root, so
  // both paths are tried.
  engine::GameObject* c = creative->Find("Card/Caption");
  if (!c) c = creative->Find("Caption");
  if (c)
    if (auto* t = c->GetComponent<engine::Text>()) t->text = caption;
}

void TestCreatives::Remove(engine::GameObject* creative) {
  if (creative && !creative->destroyed()) engine::DestroyImmediate(creative);
}

bool TestCreatives::PressOpen() {
  auto* c = Topmost(false);
  if (!c) return false;
  // Copied before the call, since the callback may remove the creative and destroy the component
  // that holds press.
  auto fn = c->press;
  if (fn) fn();
  return true;
}

bool TestCreatives::PressClose() {
  auto* c = Topmost(true);
  // True means a full-screen creative was found, even if its close had already run and this press
  // does nothing.
  if (!c) return false;
  auto fn = c->press;
  if (fn) fn();
  return true;
}

}  // namespace services::ads_sdk
