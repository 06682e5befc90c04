// context.h: everything one app run (or one test) keeps, in one place with one lifetime.
//
// Lifetime: the runner makes the Context first, before the backend and the world, and destroys
// it last, after the world is gone and the backend has closed the audio device. Stores are made
// explicitly, in a fixed order, when the context is made: the engine's own (log, application
// facts, handle table, resources, preferences, random state, mixer, current world), then every
// `PerRunValue`, then each layer's stores through the makers handed to the constructor (each
// layer lists its stores in one function, which makes the layers under it first). Looking up a
// store that was not made is a fatal error naming its type, never a silent new one, during
// teardown too. Slots are destroyed newest first, so a store made earlier outlives everything
// made after it: the log outlives every store that logs on its way out, the handle table
// outlives every handle holder, and the mixer outlives the world and the audio device.
//
// Contexts nest: a new one becomes current and the previous one is current again when it goes
// (tests get a fresh one per test this way). There is no context without one being made: a tool
// or a fuzz target makes its own.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class Context;
// Makes one layer's stores in the new context (`c.Make<State>()` for each, in order).
using StoreMaker = void (*)(Context& c);

namespace detail {
inline std::atomic<Context*> currentContext{nullptr};
// The current context's per-run values, one block, each value at its fixed offset.
inline std::atomic<char*> currentValues{nullptr};
[[noreturn]] void NoContext();
[[noreturn]] void MissingStore(const std::type_info& type);
// Each PerRunValue in the program, so that every context makes them all. Registering one while
// a context exists is a fatal error: that context could not hold it.
struct ValueType {
  const void* owner;
  std::size_t size, align;
  void (*make)(const void* owner, void* at);
  void (*destroy)(void* at);
};
std::size_t RegisterValue(const ValueType& type);  // the value's offset in every block
void UnregisterValue(const void* owner);
}  // namespace detail

// Everything one app run (or one test) keeps; made and dropped as one.
class Context {
 public:
  explicit Context(std::vector<StoreMaker> layers = {});
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // The current context, or null between runs (a platform callback that may come then asks).
  static Context* IfAny() { return detail::currentContext.load(std::memory_order_acquire); }

  static Context& Current() {
    Context* c = detail::currentContext.load(std::memory_order_acquire);
    if (!c) [[unlikely]]
      detail::NoContext();
    return *c;
  }

  // Destroys every store made after the engine's own and resets every PerRunValue, then makes
  // the layers' stores again: the layers above the engine start over as in a new process, on
  // the same log, handles, mixer and preferences. Nothing still alive may use those stores
  // (destroy the world first).
  void RestartUpperLayers();

  // Makes the slot of type T (default-constructed); a second call gives the same slot. Only a
  // store maker calls this.
  template <class T>
  T& Make() {
    const int i = TypeIndex<T>();
    std::lock_guard<std::recursive_mutex> hold(mu_);
    if (void* p = slots_[std::size_t(i)].load(std::memory_order_acquire))
      return *static_cast<T*>(p);
    auto made = std::make_unique<Holder<T>>();
    T* value = &made->value;
    order_.push_back({i, std::move(made)});
    slots_[std::size_t(i)].store(value, std::memory_order_release);
    return *value;
  }

  // The slot of type T; one that was not made (or is gone) is a fatal error. Safe from any
  // thread.
  template <class T>
  T& Get() {
    if (void* p = slots_[std::size_t(TypeIndex<T>())].load(std::memory_order_acquire)) [[likely]]
      return *static_cast<T*>(p);
    detail::MissingStore(typeid(T));
  }

  static constexpr int kMaxSlots = 256;

 private:
  static constexpr std::size_t kValueAlign = alignof(std::max_align_t);
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <class T>
  struct Holder : HolderBase {
    T value{};
  };
  struct Entry {
    int index;
    std::unique_ptr<HolderBase> holder;
  };
  static int NextTypeIndex();
  template <class T>
  static int TypeIndex() {
    static const int index = NextTypeIndex();  // the type's identity, not per-run state
    return index;
  }
  void MakeValues();
  void DropValues();
  void MakeLayers();
  void DropDownTo(std::size_t keep);

  std::array<std::atomic<void*>, kMaxSlots> slots_{};
  char* values_ = nullptr;  // every PerRunValue's copy, at its offset: read without a lock
  std::vector<std::pair<std::size_t, detail::ValueType>> valueTypes_;  // offset, type; as made
  char* previousValues_ = nullptr;
  std::recursive_mutex mu_;
  std::vector<Entry> order_;  // creation order
  std::size_t engineStores_ = 0;
  std::vector<StoreMaker> layers_;
  Context* previous_ = nullptr;
};

// The current run's store of type T.
template <class T>
T& PerRun() {
  return Context::Current().Get<T>();
}

// A value that looks like a static member but belongs to the current run: every context makes
// its own copy from `initial` when it is made, so each run (and each test) starts from it. A
// read is the current run's block plus this value's fixed offset: no lock, no look-up. Declare
// it at namespace or class scope (made before any context exists).
template <class T>
class PerRunValue {
 public:
  explicit PerRunValue(T initial = T{})
      : initial_(std::move(initial)),
        offset_(detail::RegisterValue({this, sizeof(T), alignof(T), &Make, &Destroy})) {}
  ~PerRunValue() { detail::UnregisterValue(this); }
  PerRunValue(const PerRunValue&) = delete;
  PerRunValue& operator=(const PerRunValue&) = delete;

  T& get() const {
    char* block = detail::currentValues.load(std::memory_order_acquire);
    if (!block) [[unlikely]]
      detail::NoContext();
    return *std::launder(reinterpret_cast<T*>(block + offset_));
  }
  operator T&() const { return get(); }  // NOLINT: stands in for the plain static
  PerRunValue& operator=(T v) {
    get() = std::move(v);
    return *this;
  }
  T* operator->() const { return &get(); }
  T& operator++() const { return ++get(); }
  template <class U>
  T& operator+=(U&& v) const {
    return get() += std::forward<U>(v);
  }
  template <class U>
  T& operator-=(U&& v) const {
    return get() -= std::forward<U>(v);
  }
  T operator++(int) const { return get()++; }
  template <class U>
  friend bool operator==(const PerRunValue& a, const U& b) {
    return a.get() == b;
  }

 private:
  static void Make(const void* owner, void* at) {
    const auto* self = static_cast<const PerRunValue*>(owner);
    if constexpr (std::is_copy_constructible_v<T>)
      new (at) T(self->initial_);
    else
      new (at) T();
  }
  static void Destroy(void* at) { std::launder(static_cast<T*>(at))->~T(); }
  T initial_;
  std::size_t offset_;
};

}  // namespace engine
