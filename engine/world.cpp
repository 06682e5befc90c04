// world.cpp: object lifecycle, scene loading, routines, delayed calls and the frame step.
#include "engine/world.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace engine {
namespace {

// Runs the engine's object model. LoadScene builds objects through a registered builder, and Frame
// then advances the clocks and takes them through Start, Update, routines, delayed calls, drawing
// and GUI. Hooks are user code that may create or destroy objects at that very moment, so the
// loops that call them walk copied lists or fixed counts and test each entry again. Destruction
// has two steps: the Kill methods run OnDisable and OnDestroy, and FlushDestroyed frees the memory
// at the end of the frame, so a pointer in use on the call stack outlives its object's death. The
// static facades at the end work on the World that Get returns.
struct CurrentWorld {
  World* world = nullptr;
};
// Returns a reference because the World constructor and destructor also replace the stored
// pointer.
World*& current() {
  return PerRun<CurrentWorld>().world;
}

// The fixed seed makes draws repeatable from run to run until InitState is called.
struct RandomState {
  std::mt19937_64 rng{12345};
};

// Stops an exception in one component's hook from ending the loop that called it. A std::exception
// is logged with its place, as in "bad index (in Foo.Update)"; other thrown types pass through.
template <class F>
void Guarded(const Component* c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Debug::LogException(std::string(e.what()) + " (in " + c->TypeName() + "." + hook + ")");
  }
}

// The subtree whose activeInHierarchy follows obj's: obj and descendants whose own flag is on.
void CollectFollowing(GameObject* obj, std::vector<GameObject*>& out) {
  out.push_back(obj);
  for (auto& c : obj->children())
    if (c->activeSelf() && !c->destroyed()) CollectFollowing(c.get(), out);
}

// Lists a parent before its children, so KillTree runs a parent's hooks first and the searches
// meet the outer object first.
void CollectAll(GameObject* obj, std::vector<GameObject*>& out) {
  out.push_back(obj);
  for (auto& c : obj->children()) CollectAll(c.get(), out);
}

}  // namespace

// Worlds nest: the new one remembers the one it replaces and its destructor puts that back, so
// they must be destroyed in reverse order. The unnamed scene gives CreateObject a place for roots
// before the first LoadScene.
World::World() : previous_(current()) {
  current() = this;
  active_ = std::make_unique<Scene>("");
}

World::~World() {
  for (auto& r : routines_) r->stopped = true;
  std::vector<GameObject*> roots;
  for (Scene* s : loadedScenes())
    for (auto& r : s->roots_) roots.push_back(r.get());
  // Hooks run while this world is still current and its containers are whole, so OnDestroy can
  // still use World::Get().
  for (GameObject* r : roots) KillTree(r);
  // Routines go before the objects they may refer to. The current pointer is restored last,
  // because destructors run by these lines may still ask for this world.
  routines_.clear();
  invokes_.clear();
  graveyard_.clear();
  deadComponents_.clear();
  active_.reset();
  survivors_.roots_.clear();
  current() = previous_;
}

World& World::Get() {
  World* w = current();
  if (!w) {
    // Aborting here lets the facades use the result without a check; code that may run without a
    // world calls TryGet.
    std::fputs("engine: no World exists\n", stderr);
    std::abort();
  }
  return *w;
}
Mixer& World::mixer() {
  return PerRun<Mixer>();
}

World* World::TryGet() {
  return current();
}

void World::SetScreen(int w, int h, Rect safe) {
  screenWidth = w;
  screenHeight = h;
  safeArea_ = safe;
}

std::vector<Scene*> World::loadedScenes() {
  std::vector<Scene*> out;
  if (active_) out.push_back(active_.get());
  out.push_back(&survivors_);
  return out;
}

// Gathers pointers first, so fn may create or destroy objects. New ones are not visited; one
// destroyed on the way still has its memory in the graveyard and is skipped by its flag. Activity
// is read at the moment of the visit.
void World::ForEachObject(const std::function<void(GameObject*)>& fn, bool includeInactive) {
  std::vector<GameObject*> all;
  for (Scene* s : loadedScenes())
    for (auto& r : s->roots_) CollectAll(r.get(), all);
  for (GameObject* o : all)
    if (!o->destroyed() && (includeInactive || o->activeInHierarchy())) fn(o);
}

// The first match wins, with the active scene searched before the survivors. The walk goes on
// after a match, so a call costs a pass over the loaded objects.
GameObject* World::FindByName(const std::string& name) {
  GameObject* found = nullptr;
  ForEachObject(
      [&](GameObject* o) {
        if (!found && o->name == name) found = o;
      },
      false);
  return found;
}

GameObject* World::FindByPath(const std::string& path) {
  GameObject* found = nullptr;
  ForEachObject(
      [&](GameObject* o) {
        if (!found && o->Path() == path) found = o;
      },
      false);
  return found;
}

std::vector<std::string> World::sceneNames() const {
  std::vector<std::string> out;
  for (auto& [n, b] : builders_) out.push_back(n);
  return out;
}

// The parent or the active scene owns the object, and the returned pointer is borrowed. A child
// takes its parent's scene, so one created under a survivor survives scene loads too.
GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = obj.get();
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(std::move(obj));
  } else {
    raw->scene_ = active_.get();
    active_->roots_.push_back(std::move(obj));
  }
  return raw;
}

// During a scene build Awake waits in the queue, so it can find objects the builder makes later.
// Under an inactive owner nothing happens yet: OnActiveChanged awakens the component when the
// object is switched on.
void World::OnAttached(Component* c) {
  if (building_ > 0) {
    awakeQueue_.push_back(c);
    return;
  }
  if (c->owner_->activeInHierarchy()) Awaken(c);
}

void World::Awaken(Component* c) {
  if (c->awoken_ || c->destroyed_) return;
  // Set before the hook, so an Awake that toggles its own object cannot be entered twice. The hook
  // may also disable or destroy the component or already have caused OnEnable, hence the full test
  // after it.
  c->awoken_ = true;
  Guarded(c, "Awake", [&] { c->Awake(); });
  if (!c->destroyed_ && c->enabled_ && c->owner_->activeInHierarchy() && !c->enableCalled_)
    EnableComponent(c);
}

void World::EnableComponent(Component* c) {
  c->enableCalled_ = true;
  Guarded(c, "OnEnable", [&] { c->OnEnable(); });
}

void World::DisableComponent(Component* c) {
  // Changed before the hook runs, so a switch of activity made inside OnDisable does not call it
  // again.
  c->enableCalled_ = false;
  Guarded(c, "OnDisable", [&] { c->OnDisable(); });
}

void World::OnActiveChanged(GameObject* obj, bool nowActive) {
  std::vector<GameObject*> objs;
  CollectFollowing(obj, objs);
  // Refs, since a hook run below may destroy components further down the list.
  std::vector<Ref<Component>> comps;
  for (GameObject* o : objs)
    for (auto& c : o->components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || c->destroyed_) continue;
    if (nowActive) {
      // An earlier hook in this loop may have switched the object off again.
      if (!c->owner_->activeInHierarchy()) continue;
      if (!c->awoken_) {
        if (building_ > 0) continue;  // the awake queue takes it
        Awaken(c);
      } else if (c->enabled_ && !c->enableCalled_) {
        EnableComponent(c);
      }
    } else {
      // Switching an object off ends its routines for good; switching it on does not resume them.
      // Delayed calls are left in place.
      StopRoutines(c);
      if (c->enableCalled_) DisableComponent(c);
    }
  }
}

void World::KillComponent(Component* c) {
  if (c->destroyed_) return;
  if (c->enableCalled_) DisableComponent(c);
  // Set before OnDestroy, so a Destroy called from that hook returns at once. OnDestroy is paired
  // with Awake: a component that never awoke gets neither. Routines and delayed calls are dropped
  // afterwards, which also catches those the hook itself started.
  c->destroyed_ = true;
  if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
  StopRoutines(c);
  CancelInvokes(c);
  c->Kill();
}

void World::KillTree(GameObject* obj) {
  if (obj->destroyed_) return;
  // Children first lose their activity with the parent, as a parent's destruction implies.
  std::vector<GameObject*> all;
  CollectAll(obj, all);
  for (GameObject* o : all) {
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) KillComponent(c);
  }
  // A second pass, so that hooks run above still see the objects of the tree as not destroyed.
  // Nothing is freed here; ownership is the caller's business.
  for (GameObject* o : all) {
    o->destroyed_ = true;
    o->Kill();
  }
}

// Hands ownership to the caller, or returns null when the object is no longer in its list.
std::unique_ptr<GameObject> World::Detach(GameObject* obj) {
  auto& list = obj->parent_ ? obj->parent_->children_ : obj->scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == obj; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  list.erase(it);
  return out;
}

void World::Destroy(GameObject* obj, bool immediate) {
  if (!obj || obj->destroyed_) return;
  if (!immediate) {
    // The flag keeps an object from being queued twice. Until FlushDestroyed it lives on as usual,
    // so it is still updated and drawn this frame.
    if (!obj->pendingDestroy_) {
      obj->pendingDestroy_ = true;
      pendingObjects_.emplace_back(obj);
    }
    return;
  }
  KillTree(obj);
  // Kept, not freed, because the call may come from a method of this very object.
  if (auto owned = Detach(obj)) graveyard_.push_back(std::move(owned));
}

void World::Destroy(Component* c, bool immediate) {
  if (!c || c->destroyed_) return;
  if (!immediate) {
    // A component queued twice does no harm: the second entry finds it destroyed and returns.
    pendingComponents_.emplace_back(c);
    return;
  }
  GameObject* o = c->owner_;
  KillComponent(c);
  // Searched after the kill, since hooks may have changed the list.
  auto& list = o->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == c; });
  if (it != list.end()) {
    deadComponents_.push_back(std::move(*it));
    list.erase(it);
  }
}

void World::DontDestroyOnLoad(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  while (obj->parent_) obj = obj->parent_;
  if (obj->scene_ == &survivors_) return;
  auto owned = Detach(obj);
  if (!owned) return;
  std::vector<GameObject*> all;
  CollectAll(obj, all);
  // Descendants need the new scene as well: CreateObject copies it from the parent.
  for (GameObject* o : all) o->scene_ = &survivors_;
  survivors_.roots_.push_back(std::move(owned));
}

bool World::LoadScene(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    Debug::LogError("Scene '" + name +
                    "' couldn't be loaded because it has not been added to the build settings");
    return false;
  }
  // Copied because OnDestroy hooks may add or remove roots during the kill.
  std::vector<GameObject*> roots;
  for (auto& r : active_->roots_) roots.push_back(r.get());
  for (GameObject* r : roots) KillTree(r);
  for (auto& r : active_->roots_) graveyard_.push_back(std::move(r));
  // The old scene object stays alive until the end of the frame: callers may still be on it.
  auto old = std::move(active_);
  active_ = std::make_unique<Scene>(name);
  oldScenes_.push_back(std::move(old));
  // A copy, so a builder that registers its own name again does not replace the function being
  // run.
  SceneBuilder builder = it->second;
  // A counter, not a flag: a builder may itself load a scene, and only the outermost load may
  // empty the awake queue.
  ++building_;
  try {
    builder();
  } catch (const std::exception& e) {
    Debug::LogException(std::string("scene '") + name + "' failed to build: " + e.what());
  }
  --building_;
  if (building_ == 0) {
    auto queue = std::move(awakeQueue_);
    awakeQueue_.clear();
    // Refs are taken before the first Awake, since one may destroy a component later in the queue.
    // With building_ back at 0, components added by these hooks awaken at once.
    std::vector<Ref<Component>> refs(queue.begin(), queue.end());
    for (auto& r : refs)
      if (Component* c = r.get(); c && c->owner_->activeInHierarchy()) Awaken(c);
  }
  // True means the scene was found and made active, even if its builder threw; objects made before
  // the exception stay.
  return true;
}

// --- routines and delayed calls

RoutineId World::StartRoutine(Component* owner, Routine r) {
  // Ids start at 1, so 0 can stand for no routine.
  if (!r) return 0;
  auto e = std::make_unique<RoutineEntry>();
  e->id = nextRoutine_++;
  e->owner = owner;
  e->routine = std::move(r);
  // Entries live on the heap, so raw stays good when the routine starts others and the vector
  // grows.
  RoutineEntry* raw = e.get();
  routines_.push_back(std::move(e));
  // Runs at once up to its first wait, as routines do in game engines.
  raw->running = true;
  raw->routine.Resume();
  raw->running = false;
  auto& p = raw->routine.promise();
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& ex) {
      Debug::LogException(std::string(ex.what()) + " (in a routine of " + owner->TypeName() + ")");
    }
    raw->stopped = true;
  }
  if (raw->routine.done()) raw->stopped = true;
  // A one-frame wait begun in frame 10 is ready in frame 11, even if RunRoutines has yet to run in
  // frame 10.
  if (p.wait == Routine::Wait::Frame) raw->readyFrame = frameCount + 1;
  return raw->id;
}

// Marks without erasing, because a routine may stop itself while it runs. RunRoutines removes it
// later.
void World::StopRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e->id == id) e->stopped = true;
}

void World::StopRoutines(const Component* owner) {
  for (auto& e : routines_)
    if (e->owner.get() == owner || !e->owner) e->stopped = true;
}

void World::RunRoutines(Routine::Wait phase) {
  constexpr double kEps = 1e-6;
  // Routines started during the pass land beyond n and are first resumed in a later pass.
  std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry* e = routines_[i].get();
    if (e->stopped || e->running) continue;
    Component* owner = e->owner.get();
    // An inactive object ends the routine; a component that is merely disabled does not.
    if (!owner || !owner->gameObject()->activeInHierarchy()) {
      e->stopped = true;
      continue;
    }
    auto& p = e->routine.promise();
    bool ready = false;
    // The Seconds phase also serves one-frame waits. The slack absorbs rounding in the summed
    // time: with until at 2.0, a time of 1.9999995 counts as reached.
    if (phase == Routine::Wait::EndOfFrame)
      ready = p.wait == Routine::Wait::EndOfFrame;
    else if (p.wait == Routine::Wait::Frame)
      ready = e->readyFrame <= frameCount;
    else if (p.wait == Routine::Wait::Seconds)
      ready = time + kEps >= p.until;
    if (!ready) continue;
    e->running = true;
    e->routine.Resume();
    e->running = false;
    if (p.error) {
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& ex) {
        Debug::LogException(std::string(ex.what()) + " (in a routine)");
      }
      e->stopped = true;
    } else if (e->routine.done()) {
      e->stopped = true;
    } else if (p.wait == Routine::Wait::Frame) {
      e->readyFrame = frameCount + 1;
    }
  }
  // Erased after the loop so the indexes above hold. A running entry stays, as a coroutine must
  // not be destroyed while it executes.
  std::erase_if(routines_, [](auto& e) { return e->stopped && !e->running; });
}

// Counts in scaled time, and a negative delay is taken as 0.
void World::ScheduleInvoke(Component* owner, const std::string& method, float delay) {
  invokes_.push_back({Ref<Component>(owner), method, time + std::max(0.0f, delay)});
}

void World::CancelInvokes(const Component* owner) {
  std::erase_if(invokes_, [&](auto& e) { return e.owner.get() == owner || !e.owner; });
}

bool World::HasInvokes(const Component* owner) const {
  return std::any_of(invokes_.begin(), invokes_.end(),
                     [&](auto& e) { return e.owner.get() == owner; });
}

void World::RunInvokes() {
  constexpr double kEps = 1e-6;
  // Due calls are moved out first, because a called method may schedule or cancel others. One
  // scheduled with delay 0 from here waits for the next frame. Calls due together run in the order
  // they were scheduled, so delays of 0.2 and then 0.1 reached in one frame keep that order.
  std::vector<InvokeEntry> due;
  for (auto it = invokes_.begin(); it != invokes_.end();) {
    if (it->due <= time + kEps) {
      due.push_back(std::move(*it));
      it = invokes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& e : due)
    if (Component* c = e.owner.get())
      Guarded(c, e.method.c_str(), [&] { c->CallMethod(e.method); });
}

// --- the frame

std::vector<Component*> World::Snapshot(bool includeInactive) {
  // The objects ForEachObject would visit, in its order; nothing runs while the list is made,
  // so an inactive subtree is skipped whole instead of each object asking its ancestors.
  std::vector<Component*> out;
  auto walk = [&](auto& self, GameObject* o) -> void {
    if (!includeInactive && !o->activeSelf()) return;
    if (o->destroyed()) {
      // A destroyed object's children are not active in the hierarchy either.
      if (!includeInactive) return;
    } else {
      for (auto& c : o->components_)
        if (!c->destroyed_) out.push_back(c.get());
    }
    for (auto& ch : o->children()) self(self, ch.get());
  };
  for (Scene* s : loadedScenes())
    for (auto& r : s->roots_) walk(walk, r.get());
  return out;
}

void World::RunStarts() {
  // Repeated so that objects created by a Start get their own Start before this frame's updates.
  // The cap ends an endless chain; the rest start next frame.
  for (int pass = 0; pass < 8; ++pass) {
    std::vector<Ref<Component>> todo;
    for (Component* c : Snapshot(false))
      if (!c->started_ && c->awoken_ && c->enabled_) todo.emplace_back(c);
    if (todo.empty()) return;
    for (auto& r : todo)
      if (Component* c = r.get(); c && !c->started_ && c->isActiveAndEnabled()) {
        // Set first, so a Start that throws is not tried again.
        c->started_ = true;
        Guarded(c, "Start", [&] { c->Start(); });
      }
  }
}

void World::RunUpdates() {
  std::vector<Ref<Component>> all;
  for (Component* c : Snapshot(false)) all.emplace_back(c);
  for (auto& r : all)
    if (Component* c = r.get(); c && c->started_ && c->isActiveAndEnabled())
      Guarded(c, "Update", [&] { c->Update(); });
}

void World::RunGui() {
  std::vector<Ref<Component>> all;
  for (Component* c : Snapshot(false)) all.emplace_back(c);
  for (auto& r : all)
    if (Component* c = r.get(); c && c->started_ && c->isActiveAndEnabled())
      Guarded(c, "OnGUI", [&] { c->OnGUI(); });
}

// Asks for awoken_, not started_, so the notice can arrive before Start.
void World::NotifyPause(bool paused) {
  std::vector<Ref<Component>> all;
  for (Component* c : Snapshot(false)) all.emplace_back(c);
  for (auto& r : all)
    if (Component* c = r.get(); c && c->awoken_ && c->isActiveAndEnabled())
      Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void World::NotifyFocus(bool focused) {
  std::vector<Ref<Component>> all;
  for (Component* c : Snapshot(false)) all.emplace_back(c);
  for (auto& r : all)
    if (Component* c = r.get(); c && c->awoken_ && c->isActiveAndEnabled())
      Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
}

std::uint64_t World::AddFrameHook(std::function<void()> fn) {
  hooks_.emplace_back(nextHook_, std::move(fn));
  return nextHook_++;
}
void World::RemoveFrameHook(std::uint64_t id) {
  std::erase_if(hooks_, [&](auto& h) { return h.first == id; });
}

void World::FlushDestroyed() {
  // Hooks may destroy more, so the queues are moved out and drained again. After 16 passes the
  // remainder waits for the next frame.
  for (int pass = 0; pass < 16 && (!pendingComponents_.empty() || !pendingObjects_.empty());
       ++pass) {
    auto comps = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (auto& r : comps)
      if (Component* c = r.get()) Destroy(c, true);
    auto objs = std::move(pendingObjects_);
    pendingObjects_.clear();
    for (auto& r : objs)
      if (GameObject* o = r.get()) Destroy(o, true);
  }
  graveyard_.clear();
  deadComponents_.clear();
  oldScenes_.clear();
}

void World::Frame(double unscaledDt) {
  unscaledDeltaTime = float(unscaledDt);
  // The cap applies before the scale: a 2 s stall at timeScale 0.5 gives 1/3 * 0.5, about 0.167 s,
  // while unscaledTime gains the full 2 s.
  deltaTime = std::min(float(unscaledDt), Time::kMaxDeltaTime) * timeScale;
  time += deltaTime;
  unscaledTime += unscaledDt;
  ++frameCount;

  ProcessInput();
  RunStarts();
  RunUpdates();
  for (std::size_t i = 0; i < hooks_.size(); ++i) {
    // A copy keeps the function alive if the hook removes itself, and the index survives growth of
    // the vector.
    auto fn = hooks_[i].second;
    try {
      fn();
    } catch (const std::exception& e) {
      Debug::LogException(e.what());
    }
  }
  RunRoutines(Routine::Wait::Seconds);
  RunInvokes();
  RunAnimators();
  Layout();
  if (backend_) backend_->Render(BuildDrawList());
  RunRoutines(Routine::Wait::EndOfFrame);
  RunGui();
  FlushDestroyed();
  PlayerPrefs::SaveIfDirty();
  if (injectedTouches_ >= 0) injectedTouches_ = -1;
}

// --- facades

void SceneManager::Register(const std::string& name, SceneBuilder b) {
  World::Get().RegisterScene(name, std::move(b));
}
bool SceneManager::Has(const std::string& name) {
  return World::Get().HasScene(name);
}
bool SceneManager::LoadScene(const std::string& name) {
  return World::Get().LoadScene(name);
}
// The reference belongs to the active Scene. After a LoadScene it still reads the old name, and it
// dangles once FlushDestroyed frees that scene.
const std::string& SceneManager::activeSceneName() {
  return World::Get().activeScene()->name();
}

float Time::deltaTime() {
  return World::Get().deltaTime;
}
float Time::unscaledDeltaTime() {
  return World::Get().unscaledDeltaTime;
}
float Time::time() {
  return float(World::Get().time);
}
double Time::timeAsDouble() {
  return World::Get().time;
}
float Time::unscaledTime() {
  return float(World::Get().unscaledTime);
}
float Time::timeScale() {
  return World::Get().timeScale;
}
// A scale of 0 holds timed waits and delayed calls, but one-frame waits go on.
void Time::setTimeScale(float s) {
  World::Get().timeScale = std::max(0.0f, s);
}
long Time::frameCount() {
  return World::Get().frameCount;
}

co::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = Wait::Seconds;
  // Scaled time: a 2 s wait begun at 10.5 is due at 12.5.
  until = Time::timeAsDouble() + double(w.seconds);
  return {};
}

void Random::InitState(std::uint64_t seed) {
  generator().seed(seed);
}
std::mt19937_64& Random::generator() {
  return PerRun<RandomState>().rng;
}
int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Rejection sampling keeps the draw exactly uniform and the same on every platform.
  std::uint64_t span = std::uint64_t(std::int64_t(hi) - std::int64_t(lo));
  // The largest multiple of span not above UINT64_MAX. For span 6 it is UINT64_MAX - 3, so the top
  // four values are drawn again and the six remainders stay equally likely.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t x;
  do x = generator()();
  while (x >= limit);
  return int(std::int64_t(lo) + std::int64_t(x % span));
}
float Random::value() {
  // 24 bits fit a float exactly, so the result is at most (2^24 - 1) / 2^24 and never 1.
  return float(generator()() >> 40) / float(1 << 24);
}
float Random::Range(float lo, float hi) {
  return lo + (hi - lo) * value();
}

int Input::touchCount() {
  return World::Get().touchCount;
}
bool Input::multiTouchEnabled() {
  return World::Get().multiTouch;
}
void Input::setMultiTouchEnabled(bool on) {
  World::Get().multiTouch = on;
}

int Screen::width() {
  return World::Get().screenWidth;
}
int Screen::height() {
  return World::Get().screenHeight;
}
Rect Screen::safeArea() {
  return World::Get().safeArea_;
}
Screen::Orientation Screen::orientation() {
  // A square screen counts as portrait.
  return height() >= width() ? Orientation::Portrait : Orientation::Landscape;
}

namespace detail {
void MakeRandomStore() {
  Context::Current().Make<RandomState>();
  Context::Current().Make<CurrentWorld>();
}
}  // namespace detail

}  // namespace engine
