// g_view_button.h: one picture entry of the promotion panel: fetched, sized, and opened on tap.
#pragma once

#include <string>

#include "engine/image.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "framework/promo/web_ad_info.h"
#include "services/http/http_client.h"

namespace corvane {

// Needs a RawImage on its object; a Button there routes taps to OnPointerClick.
class GViewButton : public engine::Component {
  ENGINE_COMPONENT(GViewButton)
 public:
  static constexpr int BaseWidth = 800;
  // Least scaled game time between two accepted clicks on one entry.
  static inline float invertTime = 0.5f;

  engine::Ref<engine::RawImage> webTexture;
  std::string pUrl;
  bool IsClickable = false;
  float lastTime = 0;

  void Awake() override;

  // Shows the picture 800 wide, its height scaled with the remainder dropped.
  void SetWebData(engine::Texture2D tex, const std::string& clickUrl);
  // Fetches item's picture; the entry shows itself when it arrives. An empty picture
  // address throws std::invalid_argument, as the platform's request does.
  void HttpFetch(const AdItem& item);
  void OnPointerClick();
  // A picture still on its way when the panel closes is not downloaded to the end.
  void OnDestroy() override;

  // True for links that start with one of the opened schemes, compared in lower case.
  static bool IsOpenableLink(const std::string& link);

  void Dump(engine::Json& out) const override;

 private:
  services::http::RequestId request_ = 0;  // the picture being fetched; 0 when none
};

}  // namespace corvane
