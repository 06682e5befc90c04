// corvane_app_rate.h: the rating prompt service: platform set-up, the prompt, and the pause and
// focus notices of a scene that carries one.
#pragma once

#include <string>

#include "engine/context.h"
#include "framework/core/game_consts.h"
#include "framework/core/singleton.h"

namespace corvane {

// The rating dialog's texts in the player's language (the promotion panel's choice).
struct RateTexts {
  const char* title;
  const char* message;
  const char* rate;
  const char* later;
};
RateTexts RateTextsFor(const std::string& language);

// The rating prompt: platform set-up, showing it, pause and focus.
class CorvaneAppRate : public SingletonMono<CorvaneAppRate> {
  ENGINE_COMPONENT(CorvaneAppRate)
 public:
  // What the iOS rating set-up receives.
  static const std::string& APPID() { return GameConsts::IOS_APPSTORE_APP_ID(); }
  static constexpr int DaysUntilPrompt = 0;
  static constexpr int UsesUntilPrompt = 4;
  static constexpr int SignificantEventsUntilPrompt = 1;
  static constexpr int TimeBeforeReminding = 1;
  static constexpr bool DebugMode = false;

  // Name of the in-game rating dialog shown on Android.
  static constexpr const char* kDialogObject = "CorvaneRateDialog";

  // Android and iOS set-ups do nothing; anywhere else (and in the editor) marks isPCEditor.
  static void Init();
  // Editor: an info line. Android: the warning "Show RateApp" and the in-game dialog. iOS:
  // nothing.
  static void ShowRateApp();
  static void AppGoesToBackground(bool isInBackground);

  static bool IsPCEditor() { return isPCEditor; }

  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

  bool isPause = false;
  bool isFocus = false;

 private:
  static void InitAndroid() {}
  static void InitIOS(const std::string& /*appId*/, int /*daysUntilPrompt*/,
                      int /*usesUntilPrompt*/, int /*significantEventsUntilPrompt*/,
                      int /*timeBeforeReminding*/, bool /*debugMode*/) {}
  static void ShowRateDialog();

  static inline engine::PerRunValue<bool> isPCEditor{false};
};

}  // namespace corvane
