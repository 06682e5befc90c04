// routine.h: stepwise routines as C++20 coroutines, owned by a component.
//   Routine Blink() { co_await WaitForSeconds{0.5f}; ...; co_await NextFrame{}; }
#pragma once

#include <exception>
#include <utility>

#include "engine/compat.h"

namespace engine {

// A routine waits this long in scaled game time.
struct WaitForSeconds {
  float seconds;  // scaled game time; a time scale of 0 holds the routine
};
struct NextFrame {};
struct WaitForEndOfFrame {};

// A stepwise routine (C++20 coroutine) run by a component.
class Routine {
 public:
  enum class Wait { Start, Seconds, Frame, EndOfFrame };
  // The coroutine's state: what it waits for and any error it raised.
  struct promise_type {
    Wait wait = Wait::Start;
    double until = 0;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
    }
    // Nothing in the body runs until the first Resume; until then `wait` stays Start.
    co::suspend_always initial_suspend() noexcept { return {}; }
    // Suspending at the end keeps the frame alive, so done() and `error` stay readable until Reset
    // destroys it.
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    // Since await_transform is declared, awaiting a type without an overload here fails to
    // compile.
    co::suspend_always await_transform(WaitForSeconds w);
    co::suspend_always await_transform(NextFrame) {
      wait = Wait::Frame;
      return {};
    }
    co::suspend_always await_transform(WaitForEndOfFrame) {
      wait = Wait::EndOfFrame;
      return {};
    }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  // An empty or moved-from routine counts as done.
  bool done() const { return !h_ || h_.done(); }
  promise_type& promise() const { return h_.promise(); }
  void Resume() { h_.resume(); }
  explicit operator bool() const { return bool(h_); }

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

}  // namespace engine
