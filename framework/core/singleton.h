// singleton.h: one shared instance per class, plain (Singleton<T>) or as a component
// (SingletonMono<T>).
//
// Both kinds expose `static T* Instance()`; it never returns null except when creation raises.
//
// Plain singletons: C++ has no reflection over constructors, so a class grants the factory
// access to its private parameterless constructor by friendship:
//
//   class GameEventMgr : public corvane::Singleton<GameEventMgr> {
//     friend class corvane::SingletonCreator;
//     GameEventMgr() = default;
//   };
//
// SingletonCreator tests at compile time (a requires-expression evaluated inside the friend)
// whether T() is reachable and whether it is public. A class whose parameterless constructor is
// public, missing or not granted to the factory is not made: CreateSingleton throws
// std::runtime_error("Non-public ctor() not found! in " + full type name).
//
// Component singletons: T is a component with ENGINE_COMPONENT(T) and a public parameterless
// constructor (the engine's AddComponent makes it).
#pragma once

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/context.h"
#include "engine/object.h"
#include "engine/world.h"

namespace corvane {

// The hook run once on a newly created instance.
class ISingleton {
 public:
  virtual ~ISingleton() = default;
  virtual void OnSingletonInit() = 0;
};

namespace detail {
// Demangled name with namespaces ("corvane::GameEventMgr"), and the part after the last "::".
std::string DemangledName(const char* mangled);
std::string ShortName(const std::string& fullName);
}  // namespace detail

template <class T>
std::string FullTypeName() {
  return detail::DemangledName(typeid(T).name());
}

// Makes singletons: plain ones through their private constructor, component ones on a holder.
class SingletonCreator {
 public:
  template <class T>
  static constexpr bool HasPublicDefaultCtor = std::is_default_constructible_v<T>;
  // Evaluated here, where friendship of T applies.
  template <class T>
  static constexpr bool HasReachableDefaultCtor = requires {
    new T();
  };

  // Makes T through its non-public parameterless constructor and runs OnSingletonInit.
  template <class T>
  static std::unique_ptr<T> CreateSingleton() {
    static_assert(std::is_base_of_v<ISingleton, T>, "T must implement ISingleton");
    if constexpr (HasReachableDefaultCtor<T> && !HasPublicDefaultCtor<T>) {
      std::unique_ptr<T> made(new T());
      made->OnSingletonInit();
      return made;
    } else {
      throw std::runtime_error("Non-public ctor() not found! in " + FullTypeName<T>());
    }
  }

  // The T on an active object in the loaded scenes (unchanged, no init hook), else a new T on a
  // surviving holder named "[Singleton]" + short class name, with its init hook run. One on an
  // inactive object never woke, so it would never subscribe to anything.
  template <class T>
  static T* CreateSingletonMono() {
    static_assert(std::is_base_of_v<engine::Component, T>, "T must be a component");
    static_assert(std::is_base_of_v<ISingleton, T>, "T must implement ISingleton");
    auto& world = engine::World::Get();
    if (T* found = world.FindObjectOfType<T>()) return found;
    engine::GameObject* holder =
        engine::CreateObject("[Singleton]" + detail::ShortName(FullTypeName<T>()));
    engine::DontDestroyOnLoad(holder);
    T* made = holder->AddComponent<T>();
    made->OnSingletonInit();
    return made;
  }
};

// A plain object made on first use. Instance holds a per-class lock re-entrant by one thread.
template <class T>
class Singleton : public ISingleton {
 public:
  static T* Instance() {
    std::lock_guard<std::recursive_mutex> hold(mLock);
    auto& instance = State().instance;
    if (!instance) instance = SingletonCreator::CreateSingleton<T>();
    return instance.get();
  }

  void OnSingletonInit() override {}

  // Forgets the instance; the next Instance() makes a fresh one. The old object is kept alive
  // (retired, not freed) so references callers still hold stay valid.
  void Dispose() {
    std::lock_guard<std::recursive_mutex> hold(mLock);
    auto& s = State();
    if (s.instance.get() == this) s.retired.push_back(std::move(s.instance));
  }

 protected:
  Singleton() = default;
  ~Singleton() override = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 private:
  // The instance belongs to the run (the application context), the lock to the class.
  struct Instances {
    std::unique_ptr<T> instance;
    std::vector<std::unique_ptr<T>> retired;
  };
  static Instances& State() { return state_.get(); }
  static inline engine::PerRunValue<Instances> state_;  // every context makes its own
  static inline std::recursive_mutex mLock;
};

// A component made on first use, or the one already in the loaded scenes. Main thread only.
template <class T>
class SingletonMono : public engine::Component, public ISingleton {
 public:
  static T* Instance() {
    if (T* live = mInstance.get()) return live;
    T* made = SingletonCreator::CreateSingletonMono<T>();
    mInstance = made;
    return made;
  }
  // The live instance or null, without creating one.
  static T* Peek() { return mInstance.get(); }

  void OnSingletonInit() override {}

 protected:
  SingletonMono() = default;
  // A destroyed component counts as none: the handle resolves empty, and this clears it too.
  void OnDestroy() override {
    if (mInstance.get() == static_cast<T*>(this)) mInstance = nullptr;
  }

  static inline engine::Ref<T> mInstance;
};

}  // namespace corvane
