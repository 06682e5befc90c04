// simple_webview.cpp: opening, loading, counting down and closing the recommended-games panel.
#include "framework/promo/simple_webview.h"

#include <exception>
#include <string_view>

#include "engine/animator.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "framework/core/cv_core_utils.h"
#include "framework/core/cv_interrupt_gate.h"
#include "framework/promo/elysium_stand_in.h"
#include "framework/promo/velto_ad_adc.h"
#include "framework/promo/velto_ad_msg_parser.h"
#include "framework/promo/webview_templates.h"
#include "services/android/java_bridge.h"

namespace corvane {

namespace {

// Starts from a default conf and replaces it only when the packaged text is non-empty and parses,
// so an absent value, an unreadable record and a thrown std::exception all end in the same
// defaults.
VeltoGameAdConf ReadSwitch() {
  VeltoGameAdConf conf;
  try {
    const std::string text = CVCoreUtils::ReadTextFileFromAssets(SimpleWebview::kSwitchFile);
    if (!text.empty())
      if (auto read = ReadVeltoGameAdConf(text)) conf = *read;
  } catch (const std::exception&) {
    // A broken switch file allows the panel.
  }
  return conf;
}

}  // namespace

// Maps the system language through engine::LanguageOf, so the spelling variants of a language tag
// are handled there and not here. The returned pointers are string literals and stay valid for the
// whole run.
WebviewTexts WebviewTextsFor(const std::string& language) {
  switch (engine::LanguageOf(language)) {
    case engine::Language::TraditionalChinese:
      return {"遊戲推荐", "關閉"};
    case engine::Language::SimplifiedChinese:
      return {"游戏推荐", "关闭"};
    case engine::Language::Japanese:
      return {"おすすめ人気ゲーム", "閉じる"};
    case engine::Language::English:
      break;
  }
  // English leaves the switch to get here, and so does any language without a case of its own. The
  // line break puts the longer English title on two lines.
  return {"Recommended\nGames", "Close"};
}

// Only stores the parts; the wiring and the texts wait for Awake. Later code tests each reference
// before using it, so a template may leave a part out, but a list cannot be built without
// ItemContents.
SimpleWebview::SimpleWebview(Parts parts)
    : TitleText(parts.TitleText),
      CloseButtonText(parts.CloseButtonText),
      ContentText(parts.ContentText),
      CountDownText(parts.CountDownText),
      CloseButton(parts.CloseButton),
      WebviewCanvas(parts.WebviewCanvas),
      WebViewPanel(parts.WebViewPanel),
      ItemSample(std::move(parts.ItemSample)),
      ItemContents(parts.ItemContents) {}

// --- entry points

std::string SimpleWebview::PanelUrl(const std::string& packageName, const std::string& channelName,
                                    engine::RuntimePlatform platform) {
  const char* word = platform == engine::RuntimePlatform::IPhone ? "ios" : "android";
  // Adds v, the panel version, which VeltoAdAdc::FeedUrl does not send. The names go in as they
  // are, without URL escaping.
  return VeltoAdAdc::PromoBase() + "/ads/?p=" + word + "&b=" + packageName +
         "&f=json&v=" + std::to_string(CurrentVersionCode) + "&c=" + channelName;
}

void SimpleWebview::ShowWebviewInformation(const std::string& packageName,
                                           const std::string& channelName,
                                           engine::RuntimePlatform platform,
                                           CloseCallback onClose) {
  ShowWebviewInformation(PanelUrl(packageName, channelName, platform), std::move(onClose));
}

// Either hands onClose to a new panel or, when no panel can appear, calls it before returning. A
// caller that waits for the close to go on therefore must not assume that the call comes later.
void SimpleWebview::ShowWebviewInformation(const std::string& url, CloseCallback onClose) {
  if (!ReadSwitch().IsShowable) {
    if (onClose) onClose();
    return;
  }
  // Read once and used to pick the template, so turning the device afterwards does not swap the
  // panel for the other form.
  const bool landscape = IsLandscape();
  // Must come before Instantiate below, which looks the template up by its path.
  RegisterWebviewTemplates();

  engine::GameObject* holder = engine::CreateObject(kHolderName);
  holder->rect.Stretch();
  // The panel is created as a child of this holder, so keeping the holder across scene loads keeps
  // the panel and its pending close callback too.
  engine::DontDestroyOnLoad(holder);
  const std::string path = std::string(kTemplatePath) + (landscape ? "_landscape" : "_portrait");
  engine::GameObject* created = engine::Resources::Instantiate(path, holder);
  SimpleWebview* panel = created ? created->GetComponent<SimpleWebview>() : nullptr;
  if (!panel) {
    // Without a panel nothing could ever close it: report the close now.
    engine::Debug::LogError("[SimpleWebview] the panel template " + path + " is not usable");
    if (created) engine::DestroyImmediate(created);
    if (onClose) onClose();
    return;
  }
  // Set before ShowWebview, because without a network that call closes the panel at once and would
  // find no callback to run.
  panel->onCloseEvent = std::move(onClose);
  // Keep this last: ShowWebview may close and destroy the panel before it returns, after which the
  // pointer is dangling.
  panel->ShowWebview(url, landscape);
}

void SimpleWebview::openHPLink(const std::string& url) {
  if (engine::Application::isEditor()) {
    engine::Application::OpenURL(url);
    return;
  }
  // A failing Java call ends here as two log entries, so a tap on a link never throws into the
  // caller. The class name must be registered first, which EnsureElysiumStandIn does where it
  // applies.
  try {
    EnsureElysiumStandIn();
    services::android::AndroidJavaClass(kElysiumClass).CallStatic("OpenHpLink", url);
  } catch (const std::exception& e) {
    engine::Debug::Log("[SimpleWebview] openHPLink: call method error.");
    engine::Debug::LogError(e.what());
  }
}

bool SimpleWebview::IsLandscape() {
  // A square screen counts as portrait: 1080 by 1080 gives false.
  return engine::Screen::height() < engine::Screen::width();
}

std::string SimpleWebview::GetRuntimePlatform() {
  // Falls back the other way round from PanelUrl and VeltoAdAdc::PlatformWord: for a platform that
  // is neither Android nor iPhone this says "ios" and they say "android".
  return engine::Application::platform() == engine::RuntimePlatform::Android ? "android" : "ios";
}

void SimpleWebview::TestWebviewInformation() {
  // Goes through PromoBase, so a changed server base applies to this fixed test list as well.
  ShowWebviewInformation(VeltoAdAdc::PromoBase() + "/ads/?p=ios&b=com.android.test&f=json&v=" +
                             std::to_string(CurrentVersionCode) + "&c=velto8",
                         [] {});
}

// --- one panel

void SimpleWebview::Awake() {
  // The listener holds a Ref instead of a bare this, so a tap that arrives after the panel is
  // destroyed does nothing.
  engine::Ref<SimpleWebview> self(this);
  if (CloseButton)
    CloseButton->AddListener([self] {
      if (self) self->Close();
    });
  // Invisible while its list is on the way: taps reach the screen below until it shows.
  if (WebviewCanvas)
    if (auto* group = WebviewCanvas->GetComponent<engine::CanvasGroup>()) {
      group->alpha = 0;
      group->blocksRaycasts = false;
    }
  const WebviewTexts texts = WebviewTextsFor(engine::Application::systemLanguage());
  if (TitleText) TitleText->text = texts.title;
  if (CloseButtonText) CloseButtonText->text = texts.close;
}

void SimpleWebview::ShowWebview(const std::string& pUrl, bool /*isLandScape*/) {
  // Dropped together with the entry objects below, so the countdown never enables buttons of an
  // earlier list.
  viewButtons.clear();
  if (ItemContents) {
    std::vector<engine::GameObject*> children;
    for (const auto& child : ItemContents->children())
      if (!child->destroyed()) children.push_back(child.get());
    // The children were gathered into a separate vector first, because destroying them while
    // walking ItemContents would change the list being walked.
    for (engine::GameObject* child : children) engine::DestroyImmediate(child);
  }

  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    engine::Debug::LogError("Application NetworkReachability.NotReachable " + pUrl +
                            " skip loading");
    // Close refuses to act until this is set, and it starts out false. Setting it here lets a
    // panel that never showed still report its close and go away.
    isClickable = true;
    Close();
    return;
  }

  engine::Ref<SimpleWebview> self(this);
  // The list request ends in exactly one of two ways for a living panel: Reveal, possibly delayed
  // by the gate, or a close. Both callbacks test self because the panel can be destroyed while the
  // request or the gate is pending.
  TryReachUrl(
      pUrl,
      [self, pUrl] {
        // Never over a running question: a list that arrives during a run shows after it.
        CVInterruptGate::WhenOpen([self, pUrl] {
          if (self) self->Reveal(pUrl);
        });
      },
      [self, pUrl] {
        if (!self) return;
        engine::Debug::LogError("Url is not reachable " + pUrl + " skip loading");
        self->isClickable = true;
        self->Close();
      });
}

void SimpleWebview::Reveal(const std::string& pUrl) {
  // Holds back the close button until ShowRoutine sets it again 0.2 seconds later.
  isClickable = false;
  Url = pUrl;
  if (WebviewCanvas) {
    if (auto* group = WebviewCanvas->GetComponent<engine::CanvasGroup>()) {
      group->alpha = 0;
      group->blocksRaycasts = true;  // shown from now on: the game below stays still
    }
    if (auto* animator = WebviewCanvas->GetComponent<engine::Animator>())
      animator->SetBool("createDialog", true);
  }
  StartCoroutine(ShowRoutine());
  if (ContentText) ContentText->text.clear();
}

// Fetches the text and passes it to BuildList, which decides between the two callbacks. When the
// panel is gone a successful answer is dropped and neither callback runs, while a failed request
// still reaches onFail.
void SimpleWebview::TryReachUrl(const std::string& url, Callback onSuccess, Callback onFail) {
  engine::Ref<SimpleWebview> self(this);
  VeltoAdAdc::HTTPReqJson(
      url,
      [self, onSuccess, onFail](const std::string& json) {
        if (self) self->BuildList(json, onSuccess, onFail);
      },
      [onFail](const std::string&) {
        if (onFail) onFail();
      });
}

void SimpleWebview::BuildList(const std::string& json, const Callback& onSuccess,
                              const Callback& onFail) {
  try {
    // A text that is no JSON object comes back as an empty list and takes the branch below; a
    // parse exception goes to the catch. Both lead to onFail.
    const WebAdInfo info = VeltoAdMsgParser::ParseJson(json);
    if (info.Items.empty()) {
      if (onFail) onFail();
      return;
    }
    std::size_t count = info.Items.size();
    if (count > kMaxEntries) {
      engine::Debug::LogWarning("[SimpleWebview] the list has " + std::to_string(count) +
                                " entries; showing the first " + std::to_string(kMaxEntries));
      // With 25 items the loop below runs for indexes 0 to 19, in the order of the list.
      count = kMaxEntries;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const AdItem& item = info.Items[i];
      if (!ItemContents) throw std::runtime_error("[SimpleWebview] the panel has no entry list");
      engine::GameObject* entry = engine::Resources::Instantiate(ItemSample, ItemContents.get());
      GViewButton* button = entry ? entry->GetComponent<GViewButton>() : nullptr;
      if (!button) throw std::runtime_error("[SimpleWebview] the entry template is not usable");
      entry->name = kEntryPrefix + item.Link;
      // Hidden until its picture arrives, so EntryList, which places active children only, leaves
      // no gap for it.
      entry->SetActive(false);
      viewButtons.emplace_back(button);
      // Throws for an empty picture address, which abandons the whole list through the catch and
      // not just this entry.
      button->HttpFetch(item);
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
    if (onFail) onFail();
    return;
  }
  // Outside the try, so an exception from onSuccess is not mistaken for a bad list and answered
  // with onFail as well. Pictures may still be loading at this point.
  if (onSuccess) onSuccess();
}

// Runs for 6.2 seconds if nobody closes the panel: 0.2 before taps count, then one second for each
// of the six digits 5, 4, 3, 2, 1 and 0.
engine::Routine SimpleWebview::ShowRoutine() {
  co_await engine::WaitForSeconds{0.2f};
  isClickable = true;
  for (auto& button : viewButtons)
    if (button) button->IsClickable = true;
  for (int i = 5; i >= 0; --i) {
    if (CountDownText) CountDownText->text.assign(1, char('0' + i));  // one digit, 5 to 0
    co_await engine::WaitForSeconds{1};
  }
  if (isClickable) Close();
}

void SimpleWebview::Close() {
  if (!isClickable || isClicked) return;
  // Set before the callback runs, so a callback that calls Close again returns at the guard above.
  isClicked = true;
  // A copy: the callback may open another panel or close this one's owner.
  CloseCallback callback = onCloseEvent;
  // The callback may destroy this panel; the check after it keeps the lines below from touching a
  // dead object.
  engine::Ref<SimpleWebview> self(this);
  if (callback) callback();
  if (!self) return;
  isClickable = false;
  // Destroys this component along with its object, so no member may be used after it.
  engine::DestroyImmediate(gameObject());
}

void SimpleWebview::Dump(engine::Json& out) const {
  out["Url"] = Url;
  out["isClickable"] = isClickable;
  out["isClicked"] = isClicked;
  out["entries"] = viewButtons.size();
}

}  // namespace corvane
