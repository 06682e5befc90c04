// page_controller.h: scene changes with banner handling and page bookkeeping.
#pragma once

#include <string>

#include "engine/context.h"
#include "engine/object.h"

namespace game {

class PageController : public engine::Component {
  ENGINE_COMPONENT(PageController)
 public:
  static engine::PerRunValue<std::string> beforePage;  // active scene at the last request
  static engine::PerRunValue<std::string>
      currentPage;  // that request's argument, delay part included

  PageController();
  void GoScene(const std::string& sceneName);
};

// Scene changes only, and the scene buttons' sound and interstitial actions.
class CommonEventScript : public engine::Component {
  ENGINE_COMPONENT(CommonEventScript)
 public:
  CommonEventScript();
  void GoScene(const std::string& sceneName);
  void PlaySE(const std::string& seName);
  void ViewInterstitial();
};

}  // namespace game
