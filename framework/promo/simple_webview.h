// simple_webview.h: the recommended-games panel: its entry points, list loading and closing.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "framework/promo/g_view_button.h"

namespace corvane {

// The panel component on the root of a "CVWebview/WebviewPanel_*" template; the template
// hands it its parts when it creates it.
class SimpleWebview : public engine::Component {
  ENGINE_COMPONENT(SimpleWebview)
 public:
  using CloseCallback = std::function<void()>;
  using Callback = std::function<void()>;

  static constexpr int CurrentVersionCode = 2;
  static constexpr const char* kSwitchFile = "velto_game_ad.json";
  static constexpr const char* kHolderName = "CVWebviewInformation";
  static constexpr const char* kTemplatePath = "CVWebview/WebviewPanel";
  static constexpr const char* kEntryPrefix = "[WebBtn]";
  // The list is outside input: a panel shows at most this many games (and fetches as many
  // pictures), however long the list.
  static constexpr std::size_t kMaxEntries = 20;

  // The template's parts the panel works with.
  struct Parts {
    engine::Ref<engine::Text> TitleText, CloseButtonText, ContentText, CountDownText;
    engine::Ref<engine::Button> CloseButton;
    engine::Ref<engine::GameObject> WebviewCanvas;  // with a CanvasGroup and an Animator
    engine::Ref<engine::GameObject> WebViewPanel;
    std::string ItemSample;  // template path of one entry (a GViewButton)
    engine::Ref<engine::GameObject> ItemContents;
  };
  explicit SimpleWebview(Parts parts);

  engine::Ref<engine::Text> TitleText, CloseButtonText, ContentText, CountDownText;
  engine::Ref<engine::Button> CloseButton;
  engine::Ref<engine::GameObject> WebviewCanvas;
  engine::Ref<engine::GameObject> WebViewPanel;
  std::string ItemSample;
  engine::Ref<engine::GameObject> ItemContents;

  std::string Url;
  bool isClickable = false;  // the close button and the countdown close only while set
  bool isClicked = false;    // the panel has been closed
  CloseCallback onCloseEvent;
  std::vector<engine::Ref<GViewButton>> viewButtons;

  // --- entry points
  // The panel list for this app: platform word, bundle, panel version and channel.
  static void ShowWebviewInformation(const std::string& packageName, const std::string& channelName,
                                     engine::RuntimePlatform platform, CloseCallback onClose);
  // Opens a panel for the list at url, unless the packaged switch file forbids it.
  static void ShowWebviewInformation(const std::string& url, CloseCallback onClose);
  static void openHPLink(const std::string& url);
  static bool IsLandscape();
  static std::string GetRuntimePlatform();  // "android" on Android, "ios" elsewhere
  static void TestWebviewInformation();

  static std::string PanelUrl(const std::string& packageName, const std::string& channelName,
                              engine::RuntimePlatform platform);

  // --- one panel
  void ShowWebview(const std::string& pUrl, bool isLandScape);
  void TryReachUrl(const std::string& url, Callback onSuccess, Callback onFail);
  void SetOnCloseListener(CloseCallback closeEvent) { onCloseEvent = std::move(closeEvent); }
  // The close button's handler; does nothing until the panel is closable, and only once.
  void Close();

  void Awake() override;
  void Dump(engine::Json& out) const override;

 private:
  // The list is in: the dialog comes in and its countdown starts.
  void Reveal(const std::string& pUrl);
  engine::Routine ShowRoutine();
  void BuildList(const std::string& json, const Callback& onSuccess, const Callback& onFail);
};

// The panel's texts in one language.
struct WebviewTexts {
  const char* title;
  const char* close;
};
// Title and close-button texts for a system language ("zh-Hans", "zh-Hant", "ja", …).
WebviewTexts WebviewTextsFor(const std::string& language);

}  // namespace corvane
