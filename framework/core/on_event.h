// on_event.h: the bus handler type, a delegate that compares by (owner object, operation).
#pragma once

#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>

namespace corvane {

// The arguments of a send (possibly none).
using EventParams = std::span<const std::any>;

// A handler for the bus. Equal handlers call the same operation on the same owner:
//   OnEvent(this, &CVAppState::OnGameIsFocused)        a member function of an object
//   OnEvent::Bind<&CVAppState::OnGameIsFocused>(this)  the same, equal to it, and called
//                                                      directly (the method can be inlined)
//   OnEvent(&FreeHandler)                               a free or static function
//   OnEvent(this, kMyId, [this](int, EventParams) {…})  any callable under an explicit id
// Only the third form allocates (once, when it is made).
class OnEvent {
 public:
  using Fn = void (*)(std::int32_t key, EventParams param);

  OnEvent() = default;

  template <class T>
  OnEvent(T* owner, void (T::*method)(std::int32_t, EventParams))
      : owner_(owner), tag_(&kTag<T>), invoke_(&InvokeMember<T>) {
    static_assert(sizeof(method) <= sizeof(method_), "member pointer does not fit");
    std::memcpy(method_, &method, sizeof(method));
  }

  template <auto Method, class T>
  static OnEvent Bind(T* owner) {
    OnEvent e(owner, static_cast<void (T::*)(std::int32_t, EventParams)>(Method));
    e.invoke_ = &InvokeBound<T, Method>;
    return e;
  }

  OnEvent(Fn fn) : tag_(&kFreeTag), invoke_(&InvokeFree) {  // NOLINT: implicit like a function
    std::memcpy(method_, &fn, sizeof(fn));
  }

  template <class F>
  requires std::is_invocable_v<F&, std::int32_t, EventParams> OnEvent(const void* owner,
                                                                      std::uintptr_t id, F&& fn)
      : owner_(owner), tag_(&kKeyedTag), invoke_(&InvokeKeyed), keyed_(std::forward<F>(fn)) {
    std::memcpy(method_, &id, sizeof(id));
  }

  explicit operator bool() const { return invoke_ != nullptr; }
  const void* owner() const { return owner_; }

  void operator()(std::int32_t key, EventParams param) const { invoke_(*this, key, param); }

  friend bool operator==(const OnEvent& a, const OnEvent& b) {
    return a.owner_ == b.owner_ && a.tag_ == b.tag_ &&
           std::memcmp(a.method_, b.method_, sizeof(a.method_)) == 0;
  }

 private:
  using Invoker = void (*)(const OnEvent&, std::int32_t, EventParams);

  template <class T>
  static void InvokeMember(const OnEvent& self, std::int32_t key, EventParams param) {
    void (T::*method)(std::int32_t, EventParams);
    std::memcpy(&method, self.method_, sizeof(method));
    (static_cast<T*>(const_cast<void*>(self.owner_))->*method)(key, param);
  }
  template <class T, auto Method>
  static void InvokeBound(const OnEvent& self, std::int32_t key, EventParams param) {
    (static_cast<T*>(const_cast<void*>(self.owner_))->*Method)(key, param);
  }
  static void InvokeFree(const OnEvent& self, std::int32_t key, EventParams param) {
    Fn fn;
    std::memcpy(&fn, self.method_, sizeof(fn));
    fn(key, param);
  }
  static void InvokeKeyed(const OnEvent& self, std::int32_t key, EventParams param) {
    self.keyed_(key, param);
  }

  // One address per class keeps equal member-pointer bits of different classes apart.
  template <class T>
  static constexpr char kTag = 0;
  static constexpr char kFreeTag = 0;
  static constexpr char kKeyedTag = 0;

  const void* owner_ = nullptr;
  const char* tag_ = nullptr;
  Invoker invoke_ = nullptr;
  alignas(std::max_align_t) unsigned char method_[2 * sizeof(void*)] = {};
  std::function<void(std::int32_t, EventParams)> keyed_;
};

}  // namespace corvane
