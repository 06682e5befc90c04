// world.h: the engine's state and its one-frame step; scenes, time, random and input facades.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio_mixer.h"
#include "engine/backend.h"
#include "engine/object.h"

namespace engine {

// A loaded scene: its name and root objects.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

 private:
  friend class World;
  friend class GameObject;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

using SceneBuilder = std::function<void()>;

// Scenes by name: registered builders, loading one, the active name.
class SceneManager {
 public:
  static void Register(const std::string& name, SceneBuilder builder);
  static bool Has(const std::string& name);
  // Unloads the active scene (survivors stay) and builds the named one at once.
  static bool LoadScene(const std::string& name);
  static const std::string& activeSceneName();
};

// Frame time, scaled and unscaled.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static float timeScale();
  static void setTimeScale(float s);
  static long frameCount();
  static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
};

// The shared uniform generator; seeded by --seed (or from the clock).
class Random {
 public:
  static void InitState(std::uint64_t seed);
  static int Range(int minInclusive, int maxExclusive);  // min when the range is empty
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // 0..1
  static std::mt19937_64& generator();
};

// Touch input settings and the touch count.
class Input {
 public:
  static int touchCount();
  static bool multiTouchEnabled();
  static void setMultiTouchEnabled(bool on);
};

class Camera;

// The screen: size in pixels, safe area, orientation.
class Screen {
 public:
  static int width();
  static int height();
  static Rect safeArea();  // pixels, origin bottom-left
  enum class Orientation { Portrait, Landscape };
  static Orientation orientation();
};

// Holds everything one app run (or one test) has: scenes, survivors, routines, time, input.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Get();  // the current world; aborts if none
  static World* TryGet();

  // --- set-up
  void SetBackend(Backend* b) { backend_ = b; }
  Backend* backend() const { return backend_; }
  // The run's mixer: it belongs to the context, so it outlives the world and the audio device.
  Mixer& mixer();
  void SetScreen(int w, int h, Rect safeArea);
  void SetSafeArea(Rect r) { safeArea_ = r; }
  // Holds n touches on the screen for the next frame (automation).
  void InjectTouches(int n) { injectedTouches_ = n; }

  // --- one frame: input → updates → routines/invokes → animators → render → end of frame
  //     → GUI → destruction
  void Frame(double unscaledDt);
  std::vector<InputEvent>& pendingInput() { return input_; }
  // Extra hooks run each frame after updates (HTTP polling, SDK stand-ins).
  std::uint64_t AddFrameHook(std::function<void()> fn);
  void RemoveFrameHook(std::uint64_t id);

  // Platform notifications to every component.
  void NotifyPause(bool paused);
  void NotifyFocus(bool focused);
  // Between the platform's pause on and pause off the app is in the background, as on a
  // phone: no frame runs, so no game time passes, and the sound holds. Called with the
  // frame's events pending; in the background it delivers their pause, focus and quit
  // notices at once, drops the rest and returns true: the caller then runs no frame.
  bool HoldInBackground();
  bool inBackground() const { return inBackground_; }

  // --- scenes and objects
  GameObject* CreateObject(std::string name, GameObject* parent);
  void Destroy(GameObject* obj, bool immediate);
  void Destroy(Component* c, bool immediate);
  void DontDestroyOnLoad(GameObject* obj);
  Scene* activeScene() const { return active_.get(); }
  Scene& survivors() { return survivors_; }
  std::vector<Scene*> loadedScenes();  // active scene, then survivors
  void ForEachObject(const std::function<void(GameObject*)>& fn, bool includeInactive = true);
  GameObject* FindByName(const std::string& name);  // active objects only
  GameObject* FindByPath(const std::string& path);  // active in hierarchy; nullptr otherwise
  // The first in ForEachObject's order; asked twice a frame for the camera, so it stops at the
  // first hit and skips inactive subtrees instead of listing every object.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    auto walk = [&](auto& self, GameObject* o) -> bool {
      if (!includeInactive && (!o->activeSelf() || o->destroyed())) return false;
      if (!o->destroyed()) found = o->GetComponent<T>();
      if (found) return true;
      for (auto& ch : o->children())
        if (self(self, ch.get())) return true;
      return false;
    };
    for (Scene* s : loadedScenes())
      for (auto& r : s->roots())
        if (walk(walk, r.get())) return found;
    return nullptr;
  }
  bool LoadScene(const std::string& name);
  void RegisterScene(const std::string& name, SceneBuilder b) { builders_[name] = std::move(b); }
  bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }
  std::vector<std::string> sceneNames() const;

  // --- time and input state
  double time = 0, unscaledTime = 0;
  float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
  long frameCount = 0;
  int touchCount = 0;
  bool multiTouch = true;

  // Layout and rendering (ui.cpp).
  void Layout();
  DrawList BuildDrawList();
  float canvasScale() const { return canvasScale_; }
  Vector2 canvasSize() const { return canvasSize_; }
  PixelRect viewportPixels() const { return viewport_; }
  // Screen pixel (y down) of a canvas point, and back.
  Vector2 CanvasToScreen(Vector2 p) const;
  Vector2 ScreenToCanvas(Vector2 p) const;
  GameObject* Raycast(Vector2 screenPx);
  int screenWidth = 640, screenHeight = 1136;
  Rect safeArea_{0, 0, 640, 1136};

  // Taps taken through the normal input route (for --record): path of the tapped object.
  std::function<void(const std::string& path)> onTap;

 private:
  // Reached by objects and components only, through their own API.
  friend class Component;
  friend class GameObject;
  void OnAttached(Component* c);
  void OnActiveChanged(GameObject* obj, bool nowActive);
  RoutineId StartRoutine(Component* owner, Routine r);
  void StopRoutine(RoutineId id);
  void StopRoutines(const Component* owner);
  void ScheduleInvoke(Component* owner, const std::string& method, float delay);
  void CancelInvokes(const Component* owner);
  bool HasInvokes(const Component* owner) const;

  void RunStarts();
  void RunUpdates();
  void RunRoutines(Routine::Wait phase);
  void RunInvokes();
  void RunAnimators();
  void RunGui();
  void ProcessInput();
  void FlushDestroyed();
  void Awaken(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void KillTree(GameObject* obj);
  void KillComponent(Component* c);
  std::unique_ptr<GameObject> Detach(GameObject* obj);
  std::vector<Component*> Snapshot(bool includeInactive);

  struct RoutineEntry {
    RoutineId id;
    Ref<Component> owner;
    Routine routine;
    long readyFrame = 0;  // resume no earlier than this frame
    bool stopped = false;
    bool running = false;
  };
  struct InvokeEntry {
    Ref<Component> owner;
    std::string method;
    double due;
  };

  Backend* backend_ = nullptr;
  std::unique_ptr<Scene> active_;
  Scene survivors_{"DontDestroyOnLoad"};
  std::map<std::string, SceneBuilder> builders_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Scene>> oldScenes_;
  int injectedTouches_ = -1;
  bool inBackground_ = false;
  int realTouches_ = 0;
  bool mouseDown_ = false;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  std::vector<Ref<GameObject>> pendingObjects_;
  std::vector<Ref<Component>> pendingComponents_;
  std::vector<Component*> awakeQueue_;
  int building_ = 0;
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  RoutineId nextRoutine_ = 1;
  std::vector<InvokeEntry> invokes_;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> hooks_;
  std::uint64_t nextHook_ = 1;
  std::vector<InputEvent> input_;
  Ref<GameObject> pressed_;
  Vector2 pressPos_{};
  bool dragging_ = false;
  float canvasScale_ = 1;
  Vector2 canvasSize_{640, 1136};
  PixelRect viewport_{0, 0, 640, 1136};
  World* previous_ = nullptr;
};

}  // namespace engine
