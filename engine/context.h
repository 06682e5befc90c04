// context.h: everything one app run (or one test) keeps, in one place with one lifetime.
//
// Lifetime: the runner makes the Context first, before the backend and the world, and destroys
// it last, after the world is gone and the backend has closed the audio device. Each layer keeps
// its per-run stores in typed slots made on first use (`engine::PerRun<State>()`); the engine's
// own stores (log, application facts, handle table, resources, preferences, random state and the
// mixer) are made by the constructor in that order. Slots are destroyed newest first, so a store
// made earlier outlives everything made after it: the log outlives every store that logs on its
// way out, the handle table outlives every handle holder, and the mixer outlives the world and
// the audio device that renders from it.
//
// Contexts nest: a new one becomes current and the previous one is current again when it goes
// (tests get a fresh one per test this way). Code running without any (a tool, a fuzz target)
// gets one made on first use that lasts until the process exits.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Context;
namespace detail {
inline std::atomic<Context*> currentContext{nullptr};
}

// Everything one app run (or one test) keeps; made and dropped as one.
class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  static Context& Current() {
    if (Context* c = detail::currentContext.load(std::memory_order_acquire)) return *c;
    return Fallback();
  }

  // Destroys every store made after the engine's own, newest first: the layers above the
  // engine start over as in a new process, on the same log, handles, mixer and preferences.
  // Nothing still alive may use those stores (destroy the world first).
  void RestartUpperLayers();

  // The slot of type T, made (default-constructed) on first use. Safe from any thread.
  template <class T>
  T& Get() {
    const int i = TypeIndex<T>();
    if (void* p = slots_[std::size_t(i)].load(std::memory_order_acquire))
      return *static_cast<T*>(p);
    std::lock_guard<std::recursive_mutex> hold(mu_);
    if (void* p = slots_[std::size_t(i)].load(std::memory_order_acquire))
      return *static_cast<T*>(p);
    auto made = std::make_unique<Holder<T>>();
    T* value = &made->value;
    order_.push_back({i, std::move(made)});
    slots_[std::size_t(i)].store(value, std::memory_order_release);
    return *value;
  }

  static constexpr int kMaxSlots = 256;

 private:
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
  static Context& Fallback();
  static int NextTypeIndex();
  template <class T>
  static int TypeIndex() {
    static const int index = NextTypeIndex();  // the type's identity, not per-run state
    return index;
  }

  std::array<std::atomic<void*>, kMaxSlots> slots_{};
  std::recursive_mutex mu_;
  void DropDownTo(std::size_t keep);
  std::vector<Entry> order_;  // creation order
  std::size_t engineStores_ = 0;
  Context* previous_ = nullptr;
};

// The current run's store of type T.
template <class T>
T& PerRun() {
  return Context::Current().Get<T>();
}

// A value that looks like a static member but belongs to the current run: reads and writes go
// to the current context, so each run (and each test) starts from `initial`.
template <class T>
class PerRunValue {
 public:
  explicit PerRunValue(T initial = T{}) : initial_(std::move(initial)) {}
  T& get() const {
    auto& map = PerRun<Values>();
    std::lock_guard<std::mutex> hold(map.mu);
    auto it = map.values.find(this);
    if (it == map.values.end()) {
      if constexpr (std::is_copy_constructible_v<T>)
        it = map.values.emplace(this, initial_).first;
      else
        it = map.values.try_emplace(this).first;
    }
    return it->second;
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
  struct Values {
    std::mutex mu;
    std::map<const PerRunValue*, T> values;
  };
  T initial_;
};

}  // namespace engine
