// test_creatives.h: test adverts drawn as UI on the SDK overlay: banner strips, full-screen
// interstitials and rewarded videos with a close button, and the advertiser page a tap opens.
#pragma once

#include <functional>
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace services::ads_sdk {

// Banner sizes in density-independent points, as ad networks define them.
struct BannerDp {
  float width = 320;  // 0: the full screen width (smart banner)
  float height = 50;  // 0: chosen from the screen height (smart banner)
};

class TestCreatives {
 public:
  // Design units per density-independent point: the 640-unit canvas counts as a 360 dp phone.
  static float UnitsPerDp();
  // The banner's size in canvas units (smart sizes resolved).
  static engine::Vector2 BannerSize(BannerDp dp);

  // A banner strip at the top or bottom edge; a tap runs onClick. Replaces `existing` (if
  // given and alive) in place.
  static engine::GameObject* ShowBanner(const std::string& name, BannerDp dp, bool top,
                                        const std::string& caption, std::function<void()> onClick);
  // A full-screen creative with a close button ("CloseButton"); closing runs onClose once.
  static engine::GameObject* ShowFullScreen(const std::string& name, const std::string& title,
                                            const std::string& caption,
                                            std::function<void()> onClose);
  // Changes the caption line of a creative made above.
  static void SetCaption(engine::GameObject* creative, const std::string& caption);
  static void Remove(engine::GameObject* creative);

  // A bottom banner sits on the screen's safe bottom edge, like a real one: in the bar below a
  // letterboxed picture when the bar holds it, else over the picture's bottom. This is the
  // bottom edge, from the picture's bottom in canvas units (negative: in the bar).
  static float BottomBannerY();
  // How far the bottom banner on screen reaches into the picture, in canvas units from its
  // bottom; 0 when there is none or it lies in the bar. Screens keep their buttons above it.
  static float BottomBannerInset();

  // Test control: tap the topmost banner / the topmost close button. False if there is none.
  static bool PressOpen();
  static bool PressClose();
};

}  // namespace services::ads_sdk
