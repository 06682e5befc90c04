// reflex_game.cpp: the three scenes. A round waits a random 1-3 s (the run's seeded random),
// then turns the lamp green; the time to the tap is the reaction. Each hit goes out on the event
// bus; the end of five goes out too, and the recorder that hears it keeps the best average and
// the tally of all reactions (a serializable dictionary) in XPlayerPrefs.
#include "reflex/reflex_game.h"

#include <any>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "framework/ads/game_ad_manager.h"
#include "framework/collections/serializable_dictionary.h"
#include "framework/core/corvane_system.h"
#include "framework/core/game_event_mgr.h"
#include "framework/persistence/xplayer_prefs.h"
#include "framework/promo/simple_webview.h"
#include "framework/share/corvane_native_share.h"
#include "reflex/art.h"

namespace reflex {
namespace {

// Each scene is built from code by its Build function, and the play runs in components placed
// there. Button taps drive the LampRound state machine, which sends Hit and RunOver on the bus;
// HitStrip and RunRecorder listen and never touch the lamp directly. RunRecorder leaves the
// outcome in Last() and in XPlayerPrefs, then loads "Result", whose builder reads both. Event
// arguments travel untyped, so senders and listeners must agree on their order and exact types.
constexpr int kRounds = 5;
constexpr const char* kBestKey = "REFLEX_BEST_MS";
constexpr const char* kRunsKey = "REFLEX_RUNS";
constexpr const char* kTallyKey = "REFLEX_TALLY";
constexpr const char* kBundle = "com.example.reflex";

// Reaction counts by band, kept across launches.
class Tally : public corvane::SerializableDictionary<std::string, int> {
 public:
  using SerializableDictionary::SerializableDictionary;
};
// The order must match the indexes in BandOf. The labels are also the keys of the stored tally, so
// changing a label's text leaves the counts saved under the old one unread.
const std::vector<std::string> kBands = {"< 300 ms", "300-399 ms", "400-499 ms", "500+ ms"};

// Each limit belongs to the band above it: 299 gives index 0, 300 gives 1 and 500 gives 3.
const std::string& BandOf(int ms) {
  return kBands[std::size_t(ms < 300 ? 0 : ms < 400 ? 1 : ms < 500 ? 2 : 3)];
}

Tally LoadTally() {
  const std::string stored = corvane::XPlayerPrefs::GetString(kTallyKey, "");
  if (stored.empty()) return {};
  std::string error;
  if (auto tally = engine::JsonUtility::FromJson<Tally>(stored, &error)) return std::move(*tally);
  // A damaged tally starts again; the best time and run count are kept apart from it.
  engine::Debug::LogWarning("[Reflex]tally unreadable, starting a new one: " + error);
  return {};
}

// The app's bus ids: each hit and the end of a run.
enum class ReflexEvent : std::int32_t { Hit = 1, RunOver = 2 };

corvane::GameEventMgr* Bus() {
  return corvane::GameEventMgr::Instance();
}

// What the result screen shows of the last run.
struct LastRun {
  int averageMs = 0;
  int bestMs = 0;
  bool newBest = false;
  int falseStarts = 0;
};
// A function-local static outlives the scene change, which the round's components do not.
// RunRecorder fills it before "Result" is built; the share button reads it again when tapped.
LastRun& Last() {
  static LastRun last;
  return last;
}

const engine::Color kInk{0.13f, 0.15f, 0.20f, 1};
const engine::Color kRed{0.86f, 0.22f, 0.20f, 1};
const engine::Color kGreen{0.20f, 0.74f, 0.36f, 1};
const engine::Color kIdle{0.55f, 0.57f, 0.62f, 1};
const engine::Color kBlue{0.32f, 0.45f, 0.78f, 1};

// Objects sit at a fraction of the screen's height (the anchor) and keep their design size, so
// taller and shorter phones spread or close the column without overlap.
engine::Text* AddText(engine::GameObject* parent, const std::string& name, const std::string& text,
                      float size, engine::Vector2 anchor, engine::Vector2 box) {
  auto* o = engine::CreateObject(name, parent);
  o->rect.Place(anchor, {0, 0}, box);
  auto* t = o->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = kInk;
  t->bestFit = true;
  return t;
}

engine::GameObject* AddButton(engine::GameObject* parent, const std::string& name,
                              const std::string& label, float height, engine::Color colour,
                              std::function<void()> onClick) {
  auto* b = engine::CreateObject(name, parent);
  b->rect.Place({0.5f, height}, {0, 0}, {340, 84});
  auto* image = b->AddComponent<engine::Image>();
  image->sprite = RoundedRect();
  image->color = colour;
  auto* text = engine::CreateObject("Label", b);
  text->rect.Stretch();
  auto* t = text->AddComponent<engine::Text>();
  t->text = label;
  t->fontSize = 32;
  t->bold = true;
  b->AddComponent<engine::Button>()->AddListener(std::move(onClick));
  return b;
}

engine::GameObject* BuildCanvas() {
  engine::CreateObject("Main Camera")->AddComponent<engine::Camera>()->backgroundColor = {
      0.93f, 0.94f, 0.96f, 1};
  engine::CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  auto* canvas = engine::CreateObject("Canvas");
  canvas->rect.Stretch();
  auto* backdrop = engine::CreateObject("Backdrop", canvas);
  backdrop->rect.Stretch();
  auto* image = backdrop->AddComponent<engine::Image>();
  image->sprite = Backdrop();
  image->color = {0.93f, 0.95f, 1.0f, 1};
  // The backdrop covers the whole canvas, so it is kept from being a target for taps.
  image->raycastTarget = false;
  return canvas;
}

// A stored best of 0 stands for no best, the same convention RunRecorder uses when it compares.
std::string BestText() {
  const int best = corvane::XPlayerPrefs::GetInt(kBestKey, 0);
  return best > 0 ? "Best " + std::to_string(best) + " ms" : "No best yet";
}

void BuildTitle() {
  auto* ads = corvane::GameAdManager::Instance();
  // This builder runs again whenever the player returns to the title, so the systems and the ads
  // are set up only while the ad manager reports that it is not initialised.
  if (!ads->isInit) {
    corvane::CorvaneSystem::InitAllSystem();
    ads->Init();
  }
  auto* canvas = BuildCanvas();
  AddText(canvas, "Title", "Reflex", 96, {0.5f, 0.84f}, {600, 130})->bold = true;
  AddText(canvas, "Hint", "Tap the lamp the moment it turns green", 26, {0.5f, 0.75f}, {600, 44});
  auto* lamp = engine::CreateObject("Lamp", canvas);
  lamp->rect.Place({0.5f, 0.58f}, {0, 0}, {220, 220});
  auto* disc = lamp->AddComponent<engine::Image>();
  disc->sprite = Disc();
  disc->color = kGreen;
  AddText(canvas, "Best", BestText(), 36, {0.5f, 0.43f}, {560, 54});
  AddText(canvas, "Runs",
          "Runs played " + std::to_string(corvane::XPlayerPrefs::GetInt(kRunsKey, 0)), 24,
          {0.5f, 0.385f}, {560, 40});
  AddButton(canvas, "PlayButton", "Play", 0.28f, kGreen,
            [] { engine::SceneManager::LoadScene("Round"); });
  AddButton(canvas, "MoreButton", "More games", 0.18f, kBlue, [] {
    corvane::SimpleWebview::ShowWebviewInformation(
        kBundle, "dev", engine::Application::platform(),
        [] { engine::Debug::Log("[Reflex]promotion panel closed"); });
  });
  ads->ShowBanner();
}

// The lamp and its five rounds: waiting (red), go (green), a short pause on each hit.
class LampRound : public engine::Component {
  ENGINE_COMPONENT(LampRound)
 public:
  engine::Ref<engine::Image> lamp;
  engine::Ref<engine::Text> message, round;

  void Start() override { Arm(); }

  void Update() override {
    // Scaled time is used for the wait, the reaction and the pause alike, so a time scale of 0
    // freezes all three.
    clock_ += engine::Time::deltaTime();
    if (state_ == State::Waiting && clock_ >= delay_) {
      state_ = State::Go;
      // The overshoot past the delay is dropped, so the reaction is counted from the frame that
      // turns the lamp green. Fifteen later updates of 0.016 s before the tap give 0.24 s, shown
      // as 240 ms.
      clock_ = 0;
      Show(kGreen, "Tap!");
    } else if (state_ == State::Pause && clock_ >= kPauseSeconds) {
      // The count is checked only after the pause, so the fifth time stays on screen for 0.8 s
      // before the run ends.
      if (int(hits_.size()) == kRounds) {
        Finish();
      } else {
        Arm();
      }
    }
  }

  // Taps count only in Waiting and Go; during Pause and Done they do nothing. World::Frame handles
  // input before updates, so a tap in the very frame whose update would end the wait is still a
  // false start. A false start adds no hit: the same round begins again with a new random delay.
  void Tap() {
    if (state_ == State::Waiting) {
      ++falseStarts_;
      Arm();
      // This must follow Arm, which sets the message to "Wait for green" and would overwrite the
      // warning.
      if (message) message->text = "Too soon! Wait for green";
      engine::Debug::Log("[Reflex]false start");
    } else if (state_ == State::Go) {
      const int ms = int(std::lround(clock_ * 1000));
      hits_.push_back(ms);
      state_ = State::Pause;
      clock_ = 0;
      Show(kIdle, std::to_string(ms) + " ms");
      // The time goes out as an int because HitStrip casts the first argument to exactly that
      // type; any other type would make std::any_cast throw.
      Bus()->Send(ReflexEvent::Hit, corvane::TEventLayer::GAMEPLAY_EVT, ms);
    }
  }

  void Dump(engine::Json& out) const override {
    out["state"] = state_ == State::Waiting ? "waiting" : state_ == State::Go ? "go" : "pause";
    out["hits"] = int(hits_.size());
    out["falseStarts"] = falseStarts_;
  }

 private:
  enum class State { Waiting, Go, Pause, Done };
  static constexpr float kPauseSeconds = 0.8f;

  // Starts a round from Start, after a false start or after a pause. The number shown is the hits
  // so far plus one, so a repeated round keeps its number.
  void Arm() {
    state_ = State::Waiting;
    clock_ = 0;
    delay_ = engine::Random::Range(1.0f, 3.0f);
    Show(kRed, "Wait for green");
    if (round)
      round->text = "Round " + std::to_string(hits_.size() + 1) + " of " + std::to_string(kRounds);
  }
  void Show(engine::Color colour, const std::string& text) {
    if (lamp) lamp->color = colour;
    if (message) message->text = text;
  }
  void Finish() {
    // Update has no branch for Done, so RunOver goes out once per LampRound.
    state_ = State::Done;
    int sum = 0;
    for (int ms : hits_) sum += ms;
    // RunRecorder reads these by position: 0 the average, 1 the list of hits, 2 the false starts.
    // The sum is divided as a double and then rounded: 1236 over five rounds is 247.2, sent as
    // 247.
    Bus()->Send(ReflexEvent::RunOver, corvane::TEventLayer::GAMEPLAY_EVT,
                int(std::lround(double(sum) / kRounds)), hits_, falseStarts_);
  }

  State state_ = State::Waiting;
  float clock_ = 0, delay_ = 0;
  std::vector<int> hits_;
  int falseStarts_ = 0;
};

// Subscribes for as long as its object lives.
class Listener : public engine::Component {
 public:
  void Start() override { Bus()->Subscribe(event_, Handler()); }
  // The handler captures a raw this pointer, so it must leave the bus before the component is
  // gone.
  void OnDestroy() override { Bus()->Unsubscribe(event_, Handler()); }

 protected:
  explicit Listener(ReflexEvent event) : event_(event) {}
  virtual void Heard(corvane::EventParams params) = 0;

 private:
  // Called once to subscribe and once to unsubscribe, building a new object each time. Lambdas
  // cannot be compared with each other, so the owner pointer and the number 1 must stay the same
  // in both calls.
  corvane::OnEvent Handler() {
    return corvane::OnEvent(this, 1, [this](std::int32_t, corvane::EventParams p) { Heard(p); });
  }
  ReflexEvent event_;
};

// The strip of the round's hits so far.
class HitStrip : public Listener {
  ENGINE_COMPONENT(HitStrip)
 public:
  HitStrip() : Listener(ReflexEvent::Hit) {}

 private:
  void Heard(corvane::EventParams params) override {
    // The Text is used without a check, so a HitStrip must sit on an object that has one, as the
    // object made by AddText does.
    auto* text = GetComponent<engine::Text>();
    text->text += (text->text.empty() ? "" : "  ") + std::to_string(std::any_cast<int>(params[0]));
  }
};

// Keeps the run: the best average, the run count and the tally, then shows the result.
class RunRecorder : public Listener {
  ENGINE_COMPONENT(RunRecorder)
 public:
  RunRecorder() : Listener(ReflexEvent::RunOver) {}

 private:
  void Heard(corvane::EventParams params) override {
    LastRun& last = Last();
    last.averageMs = std::any_cast<int>(params[0]);
    last.falseStarts = std::any_cast<int>(params[2]);
    const int best = corvane::XPlayerPrefs::GetInt(kBestKey, 0);
    // An equal average is not a new best: with 250 stored, 250 leaves it alone and 249 replaces
    // it.
    last.newBest = best == 0 || last.averageMs < best;
    last.bestMs = last.newBest ? last.averageMs : best;
    Tally tally = LoadTally();
    // Casting to a const reference reads the list inside the event's argument instead of copying
    // it.
    for (int ms : std::any_cast<const std::vector<int>&>(params[1])) {
      // Starting at 0 lets a band that has no entry yet count up from zero.
      int n = 0;
      tally.TryGetValue(BandOf(ms), n);
      tally.Set(BandOf(ms), n + 1);
    }
    corvane::XPlayerPrefs::SetInt(kBestKey, last.bestMs);
    corvane::XPlayerPrefs::SetInt(kRunsKey, corvane::XPlayerPrefs::GetInt(kRunsKey, 0) + 1);
    corvane::XPlayerPrefs::SetString(kTallyKey, engine::JsonUtility::ToJson(tally));
    corvane::XPlayerPrefs::Save();
    engine::Debug::Log("[Reflex]run over, average " + std::to_string(last.averageMs) + " ms");
    done_ = true;
  }
  // The scene changes in a frame of its own, not inside the lamp's update that sent the news.
  void Update() override {
    if (done_) engine::SceneManager::LoadScene("Result");
  }
  bool done_ = false;
};

void BuildRound() {
  corvane::GameAdManager::Instance()->RemoveBanner();
  auto* canvas = BuildCanvas();
  auto* round = AddText(canvas, "Round", "", 38, {0.5f, 0.88f}, {560, 60});
  auto* message = AddText(canvas, "Message", "", 44, {0.5f, 0.28f}, {600, 70});
  auto* strip = AddText(canvas, "Hits", "", 28, {0.5f, 0.20f}, {600, 46});
  strip->gameObject()->AddComponent<HitStrip>();

  auto* lamp = engine::CreateObject("Lamp", canvas);
  lamp->rect.Place({0.5f, 0.58f}, {0, 0}, {420, 420});
  auto* disc = lamp->AddComponent<engine::Image>();
  disc->sprite = Disc();
  auto* game = lamp->AddComponent<LampRound>();
  // These are set while the scene is being built because Start calls Arm, which already colours
  // the lamp and writes both texts.
  game->lamp = engine::Ref<engine::Image>(disc);
  game->message = engine::Ref<engine::Text>(message);
  game->round = engine::Ref<engine::Text>(round);
  // The listener holds a Ref and checks it on each tap, so it does nothing once the LampRound is
  // gone.
  engine::Ref<LampRound> ref(game);
  lamp->AddComponent<engine::Button>()->AddListener([ref] {
    if (auto* g = ref.get()) g->Tap();
  });
  // RunRecorder subscribes in its Start. That is early enough, since no event is sent before a
  // wait of at least one second and a tap.
  engine::CreateObject("Recorder", canvas)->AddComponent<RunRecorder>();
}

void BuildResult() {
  auto* canvas = BuildCanvas();
  const LastRun& last = Last();
  AddText(canvas, "Average", std::to_string(last.averageMs) + " ms", 84, {0.5f, 0.87f}, {600, 110})
      ->bold = true;
  // The word "five" is fixed text and does not follow kRounds; change them together.
  AddText(canvas, "Caption", "average of five", 26, {0.5f, 0.80f}, {560, 40});
  AddText(canvas, "Best", last.newBest ? "New best!" : BestText(), 36, {0.5f, 0.75f}, {560, 54});
  AddText(
      canvas, "FalseStarts",
      last.falseStarts == 1 ? "1 false start" : std::to_string(last.falseStarts) + " false starts",
      24, {0.5f, 0.71f}, {560, 40});

  // The tally as bars, one per band, scaled to the largest.
  const Tally tally = LoadTally();
  // Starting at 1 keeps the bar width from dividing by zero when every band is empty.
  int most = 1;
  for (const auto& band : kBands) {
    int n = 0;
    tally.TryGetValue(band, n);
    most = std::max(most, n);
  }
  auto* chart = engine::CreateObject("Tally", canvas);
  chart->rect.Place({0.5f, 0.54f}, {0, 0}, {560, 240});
  for (std::size_t i = 0; i < kBands.size(); ++i) {
    int n = 0;
    tally.TryGetValue(kBands[i], n);
    // Four rows at 90, 30, -30 and -90 fill the 240-high chart; a fifth band would fall outside
    // it.
    const float y = 90 - float(i) * 60;
    auto* row = engine::CreateObject("Band" + std::to_string(i), chart);
    row->rect.Place({0.5f, 0.5f}, {0, y}, {560, 52});
    AddText(row, "Name", kBands[i], 22, {0.5f, 0.5f}, {150, 44})
        ->gameObject()
        ->rect.anchoredPosition = {-200, 0};
    auto* bar = engine::CreateObject("Bar", row);
    const float width = 300.0f * float(n) / float(most);
    // Moving the centre by half the width keeps the left edge at -115. With n = 3 and most = 6 the
    // width is 150 and the bar runs from -115 to 35. The longest bar ends at 185, short of the
    // count's box, which starts at 195. An empty band still shows a sliver 4 wide.
    bar->rect.Place({0.5f, 0.5f}, {-115 + width / 2, 0}, {std::max(width, 4.0f), 40});
    bar->AddComponent<engine::Image>()->color = i == 0 ? kGreen : kBlue;
    AddText(row, "Count", std::to_string(n), 22, {0.5f, 0.5f}, {80, 44})
        ->gameObject()
        ->rect.anchoredPosition = {235, 0};
  }

  AddButton(canvas, "AgainButton", "Again", 0.34f, kGreen,
            [] { engine::SceneManager::LoadScene("Round"); });
  AddButton(canvas, "ShareButton", "Share", 0.25f, kBlue, [] {
    corvane::CorvaneNativeShare::Instance()->ShareScreenShot(
        "Reflex", "My reflexes: " + std::to_string(Last().averageMs) + " ms",
        "https://example.com/reflex");
  });
  AddButton(canvas, "TitleButton", "Title", 0.16f, kIdle,
            [] { engine::SceneManager::LoadScene("Title"); });
  auto* ads = corvane::GameAdManager::Instance();
  ads->ShowBanner();
  ads->ShowInterstitial();
}

}  // namespace

// Needs a current world, since World::Get aborts without one. Only the builders are stored here;
// each load runs its builder again, so texts such as the best time are read afresh. The names must
// match those passed to LoadScene and the app's firstScene.
void RegisterScenes() {
  auto& world = engine::World::Get();
  world.RegisterScene("Title", BuildTitle);
  world.RegisterScene("Round", BuildRound);
  world.RegisterScene("Result", BuildResult);
}

}  // namespace reflex
