// object.cpp: scene objects and components; lifecycle bookkeeping goes through the World.
#include "engine/object.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

// Implements the behaviour of components and the object tree they hang on. Each parent owns its
// children, and a parentless object is owned by the roots of its scene, so moving an object means
// moving its unique_ptr between those lists. Activity is computed by walking up the parents, and
// changes to it are reported to the World. Routines, delayed calls, creation and destruction are
// forwarded there too.
Component::~Component() = default;

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The hooks run only for an awoken component on an active object; otherwise just the flag
  // changes.
  if (auto* w = World::TryGet(); w && owner_ && owner_->activeInHierarchy() && awoken_) {
    if (on && !enableCalled_) {
      // Set before the hook runs, so an OnEnable that disables its own component still gets the
      // matching OnDisable.
      enableCalled_ = true;
      OnEnable();
    } else if (!on && enableCalled_) {
      enableCalled_ = false;
      OnDisable();
    }
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

// Returns 0 when the routine is refused; the routine is then dropped without being run.
RoutineId Component::StartCoroutine(Routine r) {
  if (!owner_ || !owner_->activeInHierarchy() || destroyed_) {
    Debug::LogError(std::string("Coroutine couldn't be started because the game object '") +
                    (owner_ ? owner_->name : "") + "' is inactive!");
    return 0;
  }
  return World::Get().StartRoutine(this, std::move(r));
}
void Component::StopCoroutine(RoutineId id) {
  World::Get().StopRoutine(id);
}
void Component::StopAllCoroutines() {
  World::Get().StopRoutines(this);
}

void Component::Invoke(const std::string& method, float delaySeconds) {
  // The name is checked when the call is scheduled, so an unknown method is reported here and not
  // after the delay.
  if (!HasMethod(method)) {
    Debug::LogError("Trying to Invoke method: " + std::string(TypeName()) + "." + method +
                    " couldn't be called.");
    return;
  }
  World::Get().ScheduleInvoke(this, method, delaySeconds);
}
void Component::CancelInvoke() {
  World::Get().CancelInvokes(this);
}
bool Component::IsInvoking() const {
  return World::Get().HasInvokes(this);
}

// Rebinding a name replaces its function in place, which keeps names unique, so the first match in
// CallMethod is the only one.
void Component::BindMethod(std::string name, MethodFn fn) {
  for (auto& [n, f] : methods_)
    if (n == name) {
      f = std::move(fn);
      return;
    }
  methods_.emplace_back(std::move(name), std::move(fn));
}

bool Component::HasMethod(const std::string& method) const {
  return std::any_of(methods_.begin(), methods_.end(), [&](auto& m) { return m.first == method; });
}

bool Component::CallMethod(const std::string& method, const std::string& arg) {
  for (auto& [n, f] : methods_)
    if (n == method) {
      MethodFn copy = f;  // the call may rebind or destroy this component
      copy(arg);
      return true;
    }
  return false;
}

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_ || o->destroyed_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (active_ == on || destroyed_) return;
  // Compares the effective state, not the flag: switching a child on under an inactive parent
  // changes active_ but notifies nobody.
  bool before = activeInHierarchy();
  active_ = on;
  bool after = activeInHierarchy();
  if (before != after)
    if (auto* w = World::TryGet()) w->OnActiveChanged(this, after);
}

void GameObject::SetParent(GameObject* p) {
  if (p == parent_ || p == this) return;
  auto* w = World::TryGet();
  if (!w) return;
  bool before = activeInHierarchy();
  auto& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& u) { return u.get() == this; });
  if (it == from.end()) return;
  // Ownership is taken out before the erase; erasing the slot while it still held the pointer
  // would destroy this object.
  std::unique_ptr<GameObject> self = std::move(*it);
  from.erase(it);
  parent_ = p;
  // With no new parent the object joins the active scene, or the survivors when there is none,
  // whatever scene it was in before.
  Scene* target = p ? p->scene_ : (w->activeScene() ? w->activeScene() : &w->survivors());
  // The whole subtree gets the new scene, because every descendant keeps its own scene_ pointer.
  std::function<void(GameObject*)> setScene = [&](GameObject* o) {
    o->scene_ = target;
    for (auto& c : o->children_) setScene(c.get());
  };
  setScene(this);
  (p ? p->children_ : target->roots_).push_back(std::move(self));
  bool after = activeInHierarchy();
  if (before != after) w->OnActiveChanged(this, after);
}

int GameObject::SiblingIndex() const {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return int(i);
  return -1;
}

void GameObject::SetAsLastSibling() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& u) { return u.get() == this; });
  if (it == list.end()) return;
  // Moves this entry to the end and keeps the order of the rest: for A in [A, B, C] the result is
  // [B, C, A].
  std::rotate(it, it + 1, list.end());
}

// Takes the first live child with the right name at each level and never backtracks: if two
// children are called "a" and only the second has a "b", "a/b" gives nullptr. An empty path
// returns this object.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : cur->children_)
      if (!c->destroyed_ && c->name == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  // Counts live same-named siblings ahead of this one, so three called "Item" become "Item",
  // "Item[1]" and "Item[2]".
  int dup = 0;
  for (auto& s : list) {
    if (s.get() == this) break;
    if (!s->destroyed_ && s->name == name) ++dup;
  }
  std::string self = dup ? name + "[" + std::to_string(dup) + "]" : name;
  return parent_ ? parent_->Path() + "/" + self : self;
}

bool GameObject::SendMessage(const std::string& method, const std::string& arg) {
  bool any = false;
  // Works from a snapshot of references, since a called method may add or remove components; each
  // one is tested again just before its call.
  std::vector<Ref<Component>> comps;
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& r : comps)
    if (Component* c = r.get(); c && !c->destroyed_) any = c->CallMethod(method, arg) || any;
  return any;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set before OnAttached, so the World receives a component that already knows its
  // object.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  if (auto* w = World::TryGet()) w->OnAttached(raw);
}

GameObject* CreateObject(std::string name, GameObject* parent) {
  return World::Get().CreateObject(std::move(name), parent);
}
// The flag passed on selects the timing: false here, true in the DestroyImmediate versions.
void Destroy(GameObject* obj) {
  World::Get().Destroy(obj, false);
}
void Destroy(Component* c) {
  World::Get().Destroy(c, false);
}
void DestroyImmediate(GameObject* obj) {
  World::Get().Destroy(obj, true);
}
void DestroyImmediate(Component* c) {
  World::Get().Destroy(c, true);
}
void DontDestroyOnLoad(GameObject* obj) {
  World::Get().DontDestroyOnLoad(obj);
}

}  // namespace engine
