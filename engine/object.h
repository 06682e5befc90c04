// object.h: scene objects, their rectangle transform and components with lifecycle hooks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/handle.h"
#include "engine/json.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace engine {

class GameObject;
class Scene;

// Every scene object is laid out as a UI rectangle (y up, units of the 640 × 1136 design).
struct RectTransform {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100, 100};
  Vector3 localScale{1, 1, 1};

  // Filled by the layout pass each frame.
  Rect rect;                // local rectangle relative to the pivot (as game engines report it)
  Rect world;               // in canvas units, scale applied
  Vector3 localPosition{};  // pivot relative to the parent's pivot

  // Stretch to fill the parent with the given margins.
  void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  }
  // Fixed size at an anchor point of the parent (anchor and pivot coincide).
  void Place(Vector2 anchor, Vector2 position, Vector2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
  }
};

using MethodFn = std::function<void(const std::string& arg)>;
using RoutineId = std::uint64_t;

// Behaviour attached to a GameObject; the engine calls its hooks in order.
class Component : public Entity {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  virtual const char* TypeName() const = 0;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool destroyed() const { return destroyed_; }  // Destroy was called on it
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Lifecycle hooks, in the order the engine calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnGUI() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // State shown by the automation dump, keyed under TypeName().
  virtual void Dump(Json& /*out*/) const {}

  // Routines run until they finish, are stopped, or the object is destroyed or deactivated.
  RoutineId StartCoroutine(Routine r);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Calls by method name: delayed (scaled time) and immediate (messages).
  void Invoke(const std::string& method, float delaySeconds);
  void CancelInvoke();
  bool IsInvoking() const;
  bool CallMethod(const std::string& method, const std::string& arg = {});
  bool HasMethod(const std::string& method) const;

  template <class T>
  T* GetComponent() const;

 protected:
  Component() = default;
  // Registers a method callable by name (delayed calls, animation events, messages).
  void BindMethod(std::string name, MethodFn fn);
  void BindMethod(std::string name, std::function<void()> fn) {
    BindMethod(std::move(name), MethodFn([f = std::move(fn)](const std::string&) { f(); }));
  }

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable not yet
  bool destroyed_ = false;
  std::vector<std::pair<std::string, MethodFn>> methods_;
};

#define ENGINE_COMPONENT(Name)            \
 public:                                  \
  static const char* StaticTypeName() {   \
    return #Name;                         \
  }                                       \
  const char* TypeName() const override { \
    return #Name;                         \
  }

// dynamic_cast<T*>(c): a dynamic_cast compares type names character by character, and every
// frame's layout and draw list ask each object for several component kinds. Whether a cast
// succeeds, and by how far it moves the pointer, depends only on the component's dynamic
// type, so the answer is kept per type (per thread, per T).
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  constexpr std::ptrdiff_t kNo = PTRDIFF_MIN;
  struct Seen {
    const std::type_info* type;
    std::ptrdiff_t delta;  // from the Component to the T; kNo: not a T
  };
  thread_local std::vector<Seen> seen;
  const std::type_info* type = &typeid(*c);
  auto* base = reinterpret_cast<char*>(c);
  for (const Seen& s : seen)
    if (s.type == type) return s.delta == kNo ? nullptr : reinterpret_cast<T*>(base + s.delta);
  T* t = dynamic_cast<T*>(c);
  seen.push_back({type, t ? reinterpret_cast<char*>(t) - base : kNo});
  return t;
}

// A named scene object: a rectangle transform, children and components.
class GameObject : public Entity {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  std::string name;
  RectTransform rect;

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Moves the object under a new parent (nullptr: a root of its scene).
  void SetParent(GameObject* parent);
  int SiblingIndex() const;
  void SetAsLastSibling();
  Scene* scene() const { return scene_; }
  bool destroyed() const { return destroyed_; }

  // Child by name, or by path "a/b/c" relative to this object; nullptr if absent.
  GameObject* Find(std::string_view path) const;
  // Object names from the root joined by '/', with [n] for later same-named siblings.
  std::string Path() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls `method` on every component of this object that has it; false if none had it.
  bool SendMessage(const std::string& method, const std::string& arg = {});

 private:
  friend class World;
  friend class Scene;
  void Attach(std::unique_ptr<Component> c);

  bool active_ = true;
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

// Creation and destruction.
GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
void Destroy(GameObject* obj);  // at the end of the frame
void Destroy(Component* c);
void DestroyImmediate(GameObject* obj);
void DestroyImmediate(Component* c);
void DontDestroyOnLoad(GameObject* obj);

}  // namespace engine
