// counter_scene.cpp: one screen: a counter kept in the key-value store, a notice that hears
// of each count over the event bus, the promotion panel and a share button.
#include "counter/counter_scene.h"

#include <any>
#include <cstdint>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "framework/core/game_event_mgr.h"
#include "framework/persistence/xplayer_prefs.h"
#include "framework/promo/simple_webview.h"
#include "framework/share/corvane_native_share.h"

namespace counter {
namespace {

// Builds one screen in code and ties its parts together through the key-value store and the event
// bus. RegisterCounterScene stores BuildCounter under a name, and loading that scene runs it. A
// press on "+1" reads the stored count, writes the next one, updates the big label and sends the
// number, which CountNotice turns into its own text. The store holds the count itself; the labels
// just show it.
constexpr const char* kCountKey = "COUNTER";
constexpr const char* kBundle = "com.example.counter";

// The app's own bus ids, kept apart from the framework's.
enum class CounterEvent : std::int32_t { Counted = 1 };

// Shows the last count it heard of on the bus.
class CountNotice : public engine::Component {
  ENGINE_COMPONENT(CountNotice)
 public:
  void Start() override {
    corvane::GameEventMgr::Instance()->Subscribe(CounterEvent::Counted, Handler(),
                                                 corvane::TEventLayer::UI_EVT);
  }
  void OnDestroy() override {
    // Names the same event, handler and layer as Start. The handler is bound to this, so it must
    // not be called once the component is gone.
    corvane::GameEventMgr::Instance()->Unsubscribe(CounterEvent::Counted, Handler(),
                                                   corvane::TEventLayer::UI_EVT);
  }

 private:
  corvane::OnEvent Handler() { return corvane::OnEvent::Bind<&CountNotice::OnCounted>(this); }
  void OnCounted(std::int32_t, corvane::EventParams params) {
    // The sender must pass exactly an int: any_cast throws std::bad_any_cast for another type,
    // even long.
    const int n = std::any_cast<int>(params[0]);
    if (auto* t = GetComponent<engine::Text>()) t->text = "Saved " + std::to_string(n);
    engine::Debug::Log("[Counter]notice " + std::to_string(n));
  }
};

engine::Text* Label(engine::GameObject* o, const std::string& text, float size) {
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = {0.15f, 0.17f, 0.22f, 1};
  return t;
}

engine::GameObject* MakeButton(engine::GameObject* canvas, const std::string& name,
                               const std::string& label, float y, std::function<void()> onClick) {
  auto* b = engine::CreateObject(name, canvas);
  b->rect.Place({0.5f, 0.5f}, {0, y}, {360, 100});
  b->AddComponent<engine::Image>()->color = {0.30f, 0.55f, 0.85f, 1};
  auto* text = engine::CreateObject("Label", b);
  text->rect.Stretch();
  // Label sets a dark colour; the returned pointer lets it be replaced with white for the button.
  Label(text, label, 34)->color = {1, 1, 1, 1};
  b->AddComponent<engine::Button>()->AddListener(std::move(onClick));
  return b;
}

void BuildCounter() {
  engine::CreateObject("Main Camera")->AddComponent<engine::Camera>()->backgroundColor = {
      0.95f, 0.95f, 0.97f, 1};
  engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  auto* canvas = engine::CreateObject("Canvas");
  canvas->rect.Stretch();

  auto* count = engine::CreateObject("Count", canvas);
  count->rect.Place({0.5f, 0.5f}, {0, 300}, {500, 160});
  // A Ref, because the click handler below keeps it after this function returns and tests it
  // before use.
  engine::Ref<engine::Text> countText(
      Label(count, std::to_string(corvane::XPlayerPrefs::GetInt(kCountKey)), 120));

  auto* notice = engine::CreateObject("Notice", canvas);
  notice->rect.Place({0.5f, 0.5f}, {0, 170}, {500, 60});
  Label(notice, "", 30);
  // Writes to the Text on its own object, so it is added to the object that Label has just given
  // one.
  notice->AddComponent<CountNotice>();

  MakeButton(canvas, "CountButton", "+1", 20, [countText] {
    // Read from the store at each press, not from a captured number. With 4 stored, a press saves
    // 5, shows "5" and makes the notice read "Saved 5".
    const int n = corvane::XPlayerPrefs::GetInt(kCountKey) + 1;
    corvane::XPlayerPrefs::SetInt(kCountKey, n);
    // Saved before the event goes out, as the notice tells the user the count is saved.
    corvane::XPlayerPrefs::Save();
    if (countText) countText->text = std::to_string(n);
    corvane::GameEventMgr::Instance()->Send(CounterEvent::Counted, corvane::TEventLayer::UI_EVT, n);
  });
  MakeButton(canvas, "PromoButton", "More games", -110, [] {
    corvane::SimpleWebview::ShowWebviewInformation(
        kBundle, "dev", engine::Application::platform(),
        [] { engine::Debug::Log("[Counter]promotion panel closed"); });
  });
  MakeButton(canvas, "ShareButton", "Share", -240, [] {
    corvane::CorvaneNativeShare::Instance()->ShareScreenShot(
        "Counter", "I counted to " + std::to_string(corvane::XPlayerPrefs::GetInt(kCountKey)),
        "https://example.com/counter");
  });
}

}  // namespace

// Needs a current World, since Get aborts without one. Objects appear when the scene is loaded.
void RegisterCounterScene() {
  engine::World::Get().RegisterScene("Counter", BuildCounter);
}

}  // namespace counter
