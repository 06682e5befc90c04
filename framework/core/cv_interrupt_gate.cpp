// cv_interrupt_gate.cpp: the waiting pop-ups run from a frame hook, never from inside the
// scene change or teardown that released the hold.
#include "framework/core/cv_interrupt_gate.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/context.h"
#include "engine/world.h"
#include "framework/stores.h"

namespace corvane {
namespace {

struct Gate {
  int held = 0;
  std::vector<std::function<void()>> waiting;
  std::uint64_t hook = 0;
};
Gate& gate() {
  return engine::PerRun<Gate>();
}

void Drain() {
  Gate& g = gate();
  if (g.held > 0 || g.waiting.empty()) return;
  auto due = std::exchange(g.waiting, {});
  for (auto& fn : due)
    if (fn) fn();
}

}  // namespace

void CVInterruptGate::Hold(bool held) {
  int& n = gate().held;
  n = held ? n + 1 : std::max(0, n - 1);
}

bool CVInterruptGate::IsHeld() {
  return gate().held > 0;
}

void CVInterruptGate::WhenOpen(std::function<void()> fn) {
  Gate& g = gate();
  if (g.held == 0) {
    if (fn) fn();
    return;
  }
  g.waiting.push_back(std::move(fn));
  if (g.hook == 0 && engine::World::TryGet()) g.hook = engine::World::Get().AddFrameHook(Drain);
}

int CVInterruptGate::Waiting() {
  return int(gate().waiting.size());
}

}  // namespace corvane

void corvane::stores::InterruptGate(engine::Context& c) {
  c.Make<corvane::Gate>();
}
