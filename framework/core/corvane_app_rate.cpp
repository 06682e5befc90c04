// corvane_app_rate.cpp: rating set-up per platform, the prompt with its Android dialog, and the
// pause and focus notices.
#include "framework/core/corvane_app_rate.h"

#include "engine/application.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "framework/core/cv_interrupt_gate.h"

namespace corvane {
namespace {

// False for every platform inside the editor, so an editor session set to an Android target still
// counts as neither phone.
bool OnDevice(engine::RuntimePlatform p) {
  return !engine::Application::isEditor() && engine::Application::platform() == p;
}

const char* Flag(bool b) {
  return b ? "True" : "False";
}

// Rich text is off, so markup characters in a caption show as typed. The text component comes back
// rather than its object, letting callers go on to set the style or reach the rect through
// gameObject().
engine::Text* AddText(engine::GameObject* parent, const char* name, const char* text, float size,
                      engine::Color color) {
  auto* o = engine::CreateObject(name, parent);
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->richText = false;
  return t;
}

// The label is stretched over the whole button, so a caller only places the returned object and
// adds its listener.
engine::GameObject* AddButton(engine::GameObject* parent, const char* name, const char* label,
                              engine::Color color) {
  auto* b = engine::CreateObject(name, parent);
  b->AddComponent<engine::Image>()->color = color;
  b->AddComponent<engine::Button>();
  AddText(b, "Label", label, 30, engine::Color::White())->gameObject()->rect.Stretch();
  return b;
}

}  // namespace

// Has to run before ShowRateApp: isPCEditor starts false and is set only here, so an earlier
// prompt request off a phone ends without even the info line.
void CorvaneAppRate::Init() {
  if (OnDevice(engine::RuntimePlatform::Android)) {
    InitAndroid();
  } else if (OnDevice(engine::RuntimePlatform::IPhone)) {
    InitIOS(APPID(), DaysUntilPrompt, UsesUntilPrompt, SignificantEventsUntilPrompt,
            TimeBeforeReminding, DebugMode);
  } else {
    isPCEditor = true;
  }
}

void CorvaneAppRate::ShowRateApp() {
  if (isPCEditor) {
    engine::Debug::Log("[CorvaneAppRate]ShowRateApp: no rating dialog in the editor");
    return;
  }
  if (OnDevice(engine::RuntimePlatform::Android)) {
    engine::Debug::LogWarning("Show RateApp");
    // Never over a running question: asked for during a run, it opens after it.
    CVInterruptGate::WhenOpen(ShowRateDialog);
  }
}

// The texts are string literals, so the returned pointers stay valid for the whole program,
// whatever happens to the language string.
RateTexts RateTextsFor(const std::string& language) {
  switch (engine::LanguageOf(language)) {
    case engine::Language::SimplifiedChinese:
      return {"喜欢这款游戏吗？", "您的评分是我们更新的动力！", "去评分", "以后再说"};
    case engine::Language::TraditionalChinese:
      return {"喜歡這款遊戲嗎？", "您的評分是我們更新的動力！", "去評分", "以後再說"};
    case engine::Language::Japanese:
      return {"ゲームは楽しめましたか？", "評価が開発の励みになります！", "評価する", "あとで"};
    // English shares the final return with any language that has no case here, so the result is
    // never without texts.
    case engine::Language::English:
      break;
  }
  return {"Enjoying the game?", "A rating keeps the updates coming!", "Rate it", "Later"};
}

// An in-game dialog over everything: rate now opens the store's review page, later closes it.
void CorvaneAppRate::ShowRateDialog() {
  // The gate may run this well after the request, so the world is checked again here.
  if (!engine::World::TryGet()) return;
  auto& world = engine::World::Get();
  // The dialog survives scene loads, so one from an earlier request may still be open; it is
  // replaced, not stacked.
  if (auto* old = world.FindByName(kDialogObject)) engine::DestroyImmediate(old);
  auto* root = engine::CreateObject(kDialogObject);
  root->rect.Stretch();
  engine::DontDestroyOnLoad(root);
  root->AddComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.55f};

  constexpr engine::Color kCard{0.98f, 0.98f, 0.98f, 1};
  constexpr engine::Color kInk{0.13f, 0.13f, 0.13f, 1};
  auto* card = engine::CreateObject("Card", root);
  card->rect.Place({0.5f, 0.5f}, {0, 0}, {540, 380});
  card->AddComponent<engine::Image>()->color = kCard;
  const RateTexts texts = RateTextsFor(engine::Application::systemLanguage());
  auto* title = AddText(card, "Title", texts.title, 36, kInk);
  title->bold = true;
  title->gameObject()->rect.Place({0.5f, 1}, {0, -56}, {480, 60});
  AddText(card, "Message", texts.message, 26, kInk)
      ->gameObject()
      ->rect.Place({0.5f, 0.5f}, {0, 20}, {480, 120});

  // The listeners outlive this function, so they hold a Ref and test it before use; a second close
  // finds null and does nothing.
  engine::Ref<engine::GameObject> dialog(root);
  auto close = [dialog] {
    if (auto* d = dialog.get()) engine::Destroy(d);
  };
  auto* rate = AddButton(card, "RateButton", texts.rate, engine::Color{0.0f, 0.52f, 0.47f, 1});
  // Centres at -125 and 125 with a width of 220 leave a gap of 30 between the two buttons.
  rate->rect.Place({0.5f, 0}, {-125, 56}, {220, 68});
  rate->GetComponent<engine::Button>()->AddListener([close] {
    engine::Application::OpenURL(GameConsts::GAME_REVIEW_URL());
    close();
  });
  auto* later = AddButton(card, "LaterButton", texts.later, engine::Color{0.55f, 0.55f, 0.58f, 1});
  later->rect.Place({0.5f, 0}, {125, 56}, {220, 68});
  later->GetComponent<engine::Button>()->AddListener(close);
  later->GetComponent<engine::Button>()->back = true;
}

void CorvaneAppRate::AppGoesToBackground(bool /*isInBackground*/) {
  if (isPCEditor || OnDevice(engine::RuntimePlatform::Android))
    engine::Debug::Log("AppGoesToBackground");
}

// The reported value lasts only for the log and the branch: isPause is true on return either way,
// and only OnApplicationFocus(true) clears it.
void CorvaneAppRate::OnApplicationPause(bool paused) {
  isPause = paused;
  engine::Debug::LogWarning(std::string("OnApplicationPause  ") + Flag(isPause) + "  " +
                            Flag(isFocus));
  if (isPause)
    isFocus = true;
  else
    AppGoesToBackground(true);
  isPause = true;
}

// Gaining focus ends the cycle with both flags false. Losing it while isPause is set puts isFocus
// back to true, so pause(true) then focus(false) leaves both true, while focus(false) alone leaves
// both false.
void CorvaneAppRate::OnApplicationFocus(bool focused) {
  isFocus = focused;
  engine::Debug::LogWarning(std::string("OnApplicationFocus  ") + Flag(isPause) + "  " +
                            Flag(isFocus));
  if (isFocus) {
    AppGoesToBackground(false);
    isPause = false;
    isFocus = false;
  } else if (isPause) {
    isFocus = true;
  }
}

}  // namespace corvane
