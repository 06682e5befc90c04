// sdk_loop.cpp: timers and posted events of the ad SDK stand-ins, driven by an engine frame hook.
#include "services/ads_sdk/sdk_loop.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/world.h"
#include "services/stores.h"

namespace services::ads_sdk {
namespace {

// Keeps posted callbacks, timers and load settings in one per-run State, and runs the queued work
// from a frame hook held by a component on the overlay object. Post() and After() call Layer()
// first, which builds that object when there is a world, so queued work has a hook to run it. In a
// tick, posted callbacks run before due timers; destroying the host drops both queues. NextLoad()
// reads the same State to pick a delay and then a forced or drawn outcome.
struct Timer {
  SdkLoop::TimerId id;
  double due;
  std::function<void()> fn;
};

struct Forced {
  LoadOutcome outcome;
  std::string message;
};

struct State {
  std::vector<Timer> timers;
  std::vector<std::function<void()>> posted;
  // Not reset when the host clears the queues, so an old id kept by a caller can't cancel a newer
  // timer.
  SdkLoop::TimerId nextTimer = 1;
  std::deque<Forced> forced;
  double failureRate = 0.1;
  double minDelay = 0.5, maxDelay = 1.5;
  std::optional<std::mt19937_64> rng;
  engine::Ref<engine::GameObject> layer;
};
State& st() {
  return engine::PerRun<State>();
}

double Now() {
  auto* w = engine::World::TryGet();
  return w ? w->unscaledTime : 0.0;
}

// Runs due work once a frame; lives on the overlay object so the hook ends with the world.
class AdsSdkHost : public engine::Component {
  ENGINE_COMPONENT(AdsSdkHost)
 public:
  AdsSdkHost() {
    // Controls reachable by the automation `send` command.
    BindMethod("SetFailureRate", engine::MethodFn([](const std::string& a) {
                 // Text that doesn't start with a number reads as 0, which turns random failures
                 // off.
                 SdkLoop::SetFailureRate(std::strtod(a.c_str(), nullptr));
               }));
    BindMethod("NextLoadsSucceed", engine::MethodFn([](const std::string& a) {
                 // An empty argument means one load; text without a leading number gives 0 and
                 // queues nothing.
                 SdkLoop::QueueLoads(LoadOutcome::Succeed, a.empty() ? 1 : std::atoi(a.c_str()));
               }));
    BindMethod("NextLoadFails", engine::MethodFn([](const std::string& a) {
                 SdkLoop::QueueLoads(LoadOutcome::Fail, 1, a.empty() ? "No fill" : a);
               }));
    BindMethod("NextLoadsPending", engine::MethodFn([](const std::string& a) {
                 SdkLoop::QueueLoads(LoadOutcome::Pending, a.empty() ? 1 : std::atoi(a.c_str()));
               }));
  }
  void Awake() override {
    hook_ = engine::World::Get().AddFrameHook([] { Tick(); });
  }
  void OnDestroy() override {
    if (auto* w = engine::World::TryGet()) w->RemoveFrameHook(hook_);
    // Work queued for this world's objects cannot be delivered any more.
    st().timers.clear();
    st().posted.clear();
  }
  void Dump(engine::Json& out) const override {
    out["timers"] = st().timers.size();
    out["failureRate"] = st().failureRate;
  }

  static void Tick() {
    // Moved out before running, so a callback that posts again fills the emptied queue for the
    // next frame and can't disturb this loop.
    auto posted = std::move(st().posted);
    st().posted.clear();
    for (auto& fn : posted) fn();
    double now = Now();
    // Timers may add timers; take the due ones first, in due order.
    std::vector<Timer> due;
    auto& ts = st().timers;
    // Waiting timers go to the front and due ones to the back: at now = 2.0, dues of 1.5, 3.0 and
    // 2.0 become 3.0, then 1.5 and 2.0.
    auto split = std::stable_partition(ts.begin(), ts.end(),
                                       [&](const Timer& t) { return t.due > now + 1e-9; });
    std::move(split, ts.end(), std::back_inserter(due));
    // Due timers leave the shared list before they run, because fn may call After() and grow that
    // vector. A zero-delay timer added there waits for the next tick.
    ts.erase(split, ts.end());
    std::stable_sort(due.begin(), due.end(),
                     [](const Timer& a, const Timer& b) { return a.due < b.due; });
    for (auto& t : due) t.fn();
  }

 private:
  std::uint64_t hook_ = 0;
};

std::mt19937_64& Rng() {
  auto& s = st();
  // Seeded once, at the first draw, and then kept for the run; without a world at that moment the
  // constant alone is the seed.
  if (!s.rng) {
    // Seeded from a copy of the shared generator: the same --seed gives the same ads, and the
    // game's own draws are not shifted.
    std::uint64_t seed = 0x5eedad5ULL;
    if (engine::World::TryGet()) {
      std::mt19937_64 copy = engine::Random::generator();
      seed ^= copy();
    }
    s.rng.emplace(seed);
  }
  return *s.rng;
}

double Uniform() {
  // Keeps the top 53 bits and divides by 2^53, so the result is at least 0 and below 1.
  return double(Rng()() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace

void SdkLoop::Post(std::function<void()> fn) {
  Layer();
  st().posted.push_back(std::move(fn));
}

SdkLoop::TimerId SdkLoop::After(double seconds, std::function<void()> fn) {
  Layer();
  TimerId id = st().nextTimer++;
  st().timers.push_back({id, Now() + std::max(0.0, seconds), std::move(fn)});
  return id;
}

void SdkLoop::Cancel(TimerId id) {
  std::erase_if(st().timers, [&](const Timer& t) { return t.id == id; });
}

LoadResult SdkLoop::NextLoad() {
  auto& s = st();
  LoadResult r;
  // Drawn before the forced check, so a forced load uses one random number and an ordinary one
  // two. With the default range a draw of 0.25 gives 0.75 seconds.
  r.delaySeconds = s.minDelay + (s.maxDelay - s.minDelay) * Uniform();
  if (!s.forced.empty()) {
    r.outcome = s.forced.front().outcome;
    r.message = s.forced.front().message;
    s.forced.pop_front();
    return r;
  }
  // The draw stays below 1, so rate 0 fails no load and rate 1 fails each one that isn't forced.
  if (Uniform() < s.failureRate) {
    r.outcome = LoadOutcome::Fail;
    r.message = "No fill";
  }
  return r;
}

engine::GameObject* SdkLoop::Layer() {
  auto& s = st();
  if (auto* l = s.layer.get()) return l;
  if (!engine::World::TryGet()) return nullptr;
  auto* obj = engine::CreateObject("AdsSdkOverlay");
  obj->rect.Stretch();
  engine::DontDestroyOnLoad(obj);
  obj->AddComponent<AdsSdkHost>();
  s.layer = obj;
  return obj;
}

engine::GameObject* SdkLoop::LayerIfAny() {
  return st().layer.get();
}

void SdkLoop::SetFailureRate(double rate) {
  st().failureRate = std::clamp(rate, 0.0, 1.0);
}
double SdkLoop::failureRate() {
  return st().failureRate;
}

void SdkLoop::SetLoadDelay(double minSeconds, double maxSeconds) {
  st().minDelay = std::max(0.0, minSeconds);
  // Raised to the minimum when the range is reversed: (2, 1) becomes a fixed 2 seconds.
  st().maxDelay = std::max(st().minDelay, maxSeconds);
}

void SdkLoop::QueueLoads(LoadOutcome outcome, int count, std::string message) {
  for (int i = 0; i < count; ++i) st().forced.push_back({outcome, message});
}

int SdkLoop::pendingTimers() {
  return int(st().timers.size());
}

}  // namespace services::ads_sdk

void services::stores::SdkLoop(engine::Context& c) {
  c.Make<services::ads_sdk::State>();
}
