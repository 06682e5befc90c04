// handle.h: liveness-checked references to objects and components (index + generation).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <type_traits>

namespace engine {

// Base of everything a handle can point at. Registering assigns a slot; Kill() bumps the
// slot's generation so every handle to it tests empty from then on.
class Entity {
 public:
  Entity();
  virtual ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return gen_; }
  bool alive() const;

 protected:
  friend class World;
  void Kill();  // the entity counts as destroyed from now on (memory may live a bit longer)

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

namespace detail {
Entity* Resolve(std::uint32_t slot, std::uint32_t gen);
}

struct DestroyedObjectError : std::logic_error {
  using std::logic_error::logic_error;
};

// A handle: zero is null; a destroyed target resolves to null.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit like a pointer
    if (p && p->alive()) {
      slot_ = p->slot();
      gen_ = p->generation();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const {
    if (!slot_) return nullptr;
    return static_cast<T*>(static_cast<void*>(Cast(detail::Resolve(slot_, gen_))));
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    T* p = get();
    if (!p) throw DestroyedObjectError("access to a destroyed or missing object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  static T* Cast(Entity* e) { return e ? static_cast<T*>(e) : nullptr; }
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

}  // namespace engine
