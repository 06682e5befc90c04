// webview_templates.cpp: builds the panel: dimmed backdrop, card with header, countdown badge,
// scrolling picture list and close button, faded in by the "createDialog" animation.
#include "framework/promo/webview_templates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/resources.h"
#include "engine/ui.h"
#include "framework/promo/g_view_button.h"
#include "framework/promo/panel_layout.h"
#include "framework/promo/simple_webview.h"

namespace corvane {

namespace {

using engine::AnimCurve;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kAccent{1.0f, 0.47f, 0.24f, 1};  // header, badge text, close button
constexpr Color kCard{1, 1, 1, 1};
constexpr Color kWell{0.95f, 0.94f, 0.92f, 1};  // behind the pictures
constexpr Color kMuted{0.45f, 0.43f, 0.42f, 1};
constexpr Color kShade{0.05f, 0.04f, 0.08f, 0.62f};

// The card in its own units (it is scaled to fit): wide with three columns of pictures, tall
// with one. Each template starts in its own orientation's form and follows the space it gets.
constexpr Vector2 kWide{2700, 1480};
constexpr Vector2 kTall{1000, 1640};
// What differs between the two panel templates: the root object's name and the form the card
// starts in.
struct Geometry {
  const char* name;
  bool wide;
};
constexpr Geometry kPortrait{"WebviewPanel_portrait", false};
constexpr Geometry kLandscape{"WebviewPanel_landscape", true};
// Card units, like the sizes above. The list gets what these leave: 2700 - 2 * 40 = 2620 by 1480 -
// 200 - (190 + 30) = 1060 on the wide card, and 920 by 1220 on the tall one.
constexpr float kHeader = 190, kFooter = 200, kSide = 40, kGap = 30;

// The framework's own shapes drawn in code, for a package whose pictures are missing (the start
// names each missing file once), so the panel keeps its rounded corners: white, anti-aliased,
// sliced like the pictures they stand in for.
engine::Sprite DrawnShape(const std::string& name) {
  int size = 0, radius = 0;
  bool inside = true;  // opaque inside the rounded square, else around it
  if (name == "CVWebview/round_rect") {
    size = 64, radius = 28;
  } else if (name == "CVWebview/circle") {
    size = 64, radius = 32;
  } else if (name == "CVWebview/picture_corners") {
    size = 96, radius = 44, inside = false;
  } else {
    return {};
  }
  engine::ImageData img;
  img.name = name;
  img.width = img.height = size;
  img.rgba.assign(std::size_t(size) * std::size_t(size) * 4, 255);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      const float cx = std::clamp(px, float(radius), float(size - radius));
      const float cy = std::clamp(py, float(radius), float(size - radius));
      const float d = std::hypot(px - cx, py - cy) - float(radius);
      const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      img.rgba[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4 + 3] =
          std::uint8_t(std::lround((inside ? cover : 1 - cover) * 255));
    }
  if (radius * 2 < size || !inside)
    img.border[0] = img.border[1] = img.border[2] = img.border[3] = radius;
  return std::make_shared<const engine::ImageData>(std::move(img));
}

engine::Sprite OptionalSprite(const char* name) {
  if (!name) return {};
  if (!engine::Resources::Exists(name)) return DrawnShape(name);
  return engine::Resources::LoadSprite(name);
}

// With raycast left true the image takes taps. Decoration such as the header, the badge and the
// picture corners passes false.
engine::Image* AddImage(GameObject* o, const char* sprite, Color color, bool raycast = true) {
  auto* img = o->AddComponent<engine::Image>();
  img->sprite = OptionalSprite(sprite);
  img->color = color;
  img->raycastTarget = raycast;
  return img;
}

engine::Text* AddText(GameObject* o, float size, Color color, bool bold) {
  auto* t = o->AddComponent<engine::Text>();
  t->fontSize = size;
  t->color = color;
  t->bold = bold;
  t->alignment = engine::TextAnchor::MiddleCenter;
  return t;
}

// Hidden until "createDialog": then the canvas fades in while the card rises into place.
std::shared_ptr<engine::AnimatorController> DialogController() {
  auto open = std::make_shared<engine::AnimClip>();
  open->name = "OpenDialog";
  open->length = 0.35f;
  // The empty path means the object that carries the animator, the canvas. The next curve finds
  // the card by its name "WebViewPanel", so renaming that object in BuildPanel means changing the
  // path here too.
  open->curves.push_back(engine::Curve("", AnimCurve::Prop::GroupAlpha, {{0, 0}, {0.3f, 1}}));
  open->curves.push_back(
      engine::Curve("WebViewPanel", AnimCurve::Prop::PosY, {{0, -60}, {0.2f, -8}, {0.35f, 0}}));
  auto c = std::make_shared<engine::AnimatorController>();
  c->defaultState = "Hidden";
  // Hidden and Shown play no clip; OpenDialog names Shown as the state that follows it. The single
  // transition starts from Hidden, so a further "createDialog" once the panel is shown has no
  // transition to take.
  c->states = {
      {"Hidden", nullptr, 1, ""}, {"OpenDialog", open, 1, "Shown"}, {"Shown", nullptr, 1, ""}};
  c->transitions = {{"Hidden", "", "createDialog", true, "OpenDialog"}};
  return c;
}

GameObject* BuildPanel(GameObject* parent, const Geometry& g) {
  GameObject* root = engine::CreateObject(g.name, parent);
  root->rect.Stretch();

  GameObject* canvas = engine::CreateObject("WebviewCanvas", root);
  canvas->rect.Stretch();
  canvas->AddComponent<engine::CanvasGroup>()->alpha = 0;

  // Takes every tap outside the card, so the game below stays still while the panel is up.
  GameObject* backdrop = engine::CreateObject("Backdrop", canvas);
  backdrop->rect.Stretch();
  AddImage(backdrop, nullptr, kShade);

  GameObject* card = engine::CreateObject("WebViewPanel", canvas);
  card->rect.Place({0.5f, 0.5f}, {0, 0}, g.wide ? kWide : kTall);
  AddImage(card, "CVWebview/round_rect", kCard);

  GameObject* header = engine::CreateObject("Header", card);
  header->rect.anchorMin = {0, 1};
  header->rect.anchorMax = {1, 1};
  header->rect.pivot = {0.5f, 1};
  header->rect.sizeDelta = {0, kHeader};
  AddImage(header, "CVWebview/round_rect", kAccent, false);
  // Squares the header's lower corners against the card body.
  GameObject* headerBase = engine::CreateObject("HeaderBase", header);
  headerBase->rect.anchorMin = {0, 0};
  headerBase->rect.anchorMax = {1, 0};
  headerBase->rect.pivot = {0.5f, 0};
  headerBase->rect.sizeDelta = {0, kHeader / 2};
  AddImage(headerBase, nullptr, kAccent, false);

  GameObject* title = engine::CreateObject("TitleText", header);
  title->rect.Stretch(200, 0, 200, 0);
  engine::Text* titleText = AddText(title, 62, Color::White(), true);
  titleText->lineSpacing = 0.95f;

  GameObject* badge = engine::CreateObject("CountDown", header);
  badge->rect.Place({1, 0.5f}, {-100, 0}, {116, 116});
  badge->rect.pivot = {0.5f, 0.5f};
  AddImage(badge, "CVWebview/circle", Color::White(), false);
  GameObject* count = engine::CreateObject("CountDownText", badge);
  count->rect.Stretch();
  engine::Text* countText = AddText(count, 60, kAccent, true);

  GameObject* scroll = engine::CreateObject("ScrollView", card);
  scroll->rect.Stretch(kSide, kFooter, kSide, kHeader + kGap);
  AddImage(scroll, "CVWebview/round_rect", kWell);
  auto* scrollRect = scroll->AddComponent<engine::ScrollRect>();

  GameObject* contents = engine::CreateObject("ItemContents", scroll);
  contents->rect.anchorMin = {0, 1};
  contents->rect.anchorMax = {1, 1};
  contents->rect.pivot = {0.5f, 1};
  contents->rect.sizeDelta = {0, 0};
  auto* list = contents->AddComponent<EntryList>();
  list->columns = g.wide ? 3 : 1;
  scrollRect->content = contents;

  // Shown over the list while it has something to say (it is cleared once the list is up).
  GameObject* content = engine::CreateObject("ContentText", scroll);
  content->rect.Stretch(40, 40, 40, 40);
  engine::Text* contentText = AddText(content, 40, kMuted, false);

  GameObject* close = engine::CreateObject("CloseButton", card);
  close->rect.Place({0.5f, 0}, {0, kFooter / 2 - 60}, {460, 120});
  close->rect.pivot = {0.5f, 0};
  AddImage(close, "CVWebview/round_rect", kAccent);
  auto* closeButton = close->AddComponent<engine::Button>();
  closeButton->back = true;
  GameObject* closeLabel = engine::CreateObject("CloseButtonText", close);
  closeLabel->rect.Stretch();
  engine::Text* closeText = AddText(closeLabel, 52, Color::White(), true);

  auto* fit = card->AddComponent<CardFit>();
  fit->wideSize = kWide;
  fit->tallSize = kTall;
  fit->list = list;

  canvas->AddComponent<engine::Animator>()->controller = DialogController();

  SimpleWebview::Parts parts;
  parts.TitleText = titleText;
  parts.CloseButtonText = closeText;
  parts.ContentText = contentText;
  parts.CountDownText = countText;
  parts.CloseButton = closeButton;
  parts.WebviewCanvas = canvas;
  parts.WebViewPanel = card;
  parts.ItemSample = kWebviewItemTemplate;
  parts.ItemContents = contents;
  root->AddComponent<SimpleWebview>(std::move(parts));
  return root;
}

GameObject* BuildItem(GameObject* parent) {
  GameObject* item = engine::CreateObject("WebBtn", parent);
  // Anchored to the middle of the list's top edge with the pivot at the entry's top left corner,
  // so a horizontal position of 0 puts the left side on the centre line.
  item->rect.anchorMin = item->rect.anchorMax = {0.5f, 1};
  item->rect.pivot = {0, 1};
  item->rect.sizeDelta = {float(GViewButton::BaseWidth), 450};
  item->AddComponent<engine::RawImage>();
  item->AddComponent<engine::Button>();
  // Rounds the picture's corners in the colour of the list behind it.
  GameObject* corners = engine::CreateObject("Corners", item);
  corners->rect.Stretch();
  // Lies over the whole picture, so it must not take taps; they have to reach the button on the
  // entry itself.
  AddImage(corners, "CVWebview/picture_corners", kWell, false);
  item->AddComponent<GViewButton>();
  return item;
}

}  // namespace

void RegisterWebviewTemplates() {
  using engine::Resources;
  const std::string base = SimpleWebview::kTemplatePath;
  // Each name is checked on its own, so a template already registered under one of them is kept
  // and just the absent ones are added.
  if (!Resources::HasTemplate(base + "_portrait"))
    Resources::RegisterTemplate(base + "_portrait",
                                [](GameObject* parent) { return BuildPanel(parent, kPortrait); });
  if (!Resources::HasTemplate(base + "_landscape"))
    Resources::RegisterTemplate(base + "_landscape",
                                [](GameObject* parent) { return BuildPanel(parent, kLandscape); });
  if (!Resources::HasTemplate(kWebviewItemTemplate))
    Resources::RegisterTemplate(kWebviewItemTemplate, BuildItem);
}

}  // namespace corvane
