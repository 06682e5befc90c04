// g_view_button.cpp: picture fetch, sizing, click debounce and the scheme test of one entry.
#include "framework/promo/g_view_button.h"

#include <cstdint>
#include <stdexcept>

#include "engine/log.h"
#include "engine/world.h"
#include "framework/promo/panel_layout.h"
#include "framework/promo/simple_webview.h"
#include "framework/promo/velto_ad_adc.h"

namespace corvane {

namespace {

constexpr const char* kSchemes[] = {"http://",      "https://", "market://",
                                    "itms-apps://", "itms://",  "weixin://"};

bool StartsWithIgnoringCase(const std::string& text, const char* lowerPrefix) {
  std::size_t i = 0;
  for (; lowerPrefix[i]; ++i) {
    if (i >= text.size()) return false;
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

}  // namespace

void GViewButton::Awake() {
  webTexture = GetComponent<engine::RawImage>();
  if (auto* button = GetComponent<engine::Button>()) {
    // The listener tests a Ref rather than holding a bare pointer, so a tap that comes after the
    // entry is gone does nothing.
    engine::Ref<GViewButton> self(this);
    button->AddListener([self] {
      if (self) self->OnPointerClick();
    });
  }
}

void GViewButton::SetWebData(engine::Texture2D tex, const std::string& clickUrl) {
  // The width is a divisor below, so a missing picture or a width of zero has to stop here.
  // HttpFetch catches this exception when the picture came from the network.
  if (!tex || tex->width <= 0) throw std::invalid_argument("[GViewButton] no picture to show");
  // Multiplied in 64 bits before dividing: a 640x333 picture gives 333 * 800 / 640 = 416. Both
  // sizes are read before the texture is moved away below.
  const std::int64_t height = std::int64_t(tex->height) * BaseWidth / tex->width;
  gameObject()->rect.sizeDelta = {float(BaseWidth), float(height)};
  if (webTexture) webTexture->texture = std::move(tex);
  pUrl = clickUrl;
}

void GViewButton::HttpFetch(const AdItem& item) {
  if (item.Image.empty())
    throw std::invalid_argument("[GViewButton] cannot request a picture without an address");
  engine::Ref<engine::GameObject> entry(gameObject());
  engine::Ref<GViewButton> self(this);
  const std::string link = item.Link;
  request_ = VeltoAdAdc::HTTPFetchTexture<engine::Ref<engine::GameObject>>(
      entry, item.Image,
      [self, link](engine::Ref<engine::GameObject> parent, engine::Texture2D tex) {
        if (!parent || !self) return;  // the panel closed meanwhile
        // Cleared first, so that OnDestroy does not try to abort a request that has already ended.
        self->request_ = 0;
        try {
          // Arrange counts only active children and reads their sizeDelta, so the entry is
          // activated and sized before the rows are laid out again.
          parent->SetActive(true);
          self->SetWebData(std::move(tex), link);
          if (auto* list = parent->GetComponentInParent<EntryList>()) list->Arrange();
        } catch (const std::exception&) {
          // A picture that cannot be shown leaves its entry as it is.
        }
      },
      [self](const std::string&) {
        if (self) self->request_ = 0;
      });
}

void GViewButton::OnDestroy() {
  if (request_) VeltoAdAdc::Abort(request_);
  request_ = 0;
}

void GViewButton::OnPointerClick() {
  const float t = engine::Time::time();
  // With 0.5 s between clicks, one accepted at 10.0 makes a tap at 10.3 return here and one at
  // 10.5 pass. A refused tap leaves lastTime alone, so steady tapping does not prolong the wait.
  // An accepted one moves it even when no link is opened.
  if (t - lastTime < invertTime) return;
  lastTime = t;
  if (!pUrl.empty() && IsClickable) {
    // A link with another scheme is dropped without a log line; the message below covers only an
    // empty link or an entry that is not clickable yet.
    if (IsOpenableLink(pUrl)) SimpleWebview::openHPLink(pUrl);
    return;
  }
  engine::Debug::Log("Open http Url OnPointerClick, args:pUrl->" + pUrl + ", IsClickable->" +
                     (IsClickable ? "True" : "False"));
}

bool GViewButton::IsOpenableLink(const std::string& link) {
  for (const char* scheme : kSchemes)
    if (StartsWithIgnoringCase(link, scheme)) return true;
  return false;
}

void GViewButton::Dump(engine::Json& out) const {
  out["pUrl"] = pUrl;
  out["IsClickable"] = IsClickable;
  out["lastTime"] = lastTime;
}

}  // namespace corvane
