// context.cpp: slot creation order, teardown newest first, and the current-context stack.
#include "engine/context.h"

#include <cstdio>
#include <cstdlib>

#include "engine/audio_mixer.h"

namespace engine {
namespace detail {
// Each engine store makes its slot here, so the order below is the order of lifetimes.
void MakeLogStore();
void MakeApplicationStore();
void MakeHandleStore();
void MakeResourcesStore();
void MakePrefsStore();
void MakeRandomStore();
}  // namespace detail

namespace {
std::atomic<int> g_nextIndex{0};
}  // namespace

int Context::NextTypeIndex() {
  const int i = g_nextIndex.fetch_add(1);
  if (i >= kMaxSlots) {
    std::fprintf(stderr, "engine: more than %d per-run store types\n", kMaxSlots);
    std::abort();
  }
  return i;
}

Context::Context() : previous_(detail::currentContext.load()) {
  detail::currentContext.store(this);
  detail::MakeLogStore();
  detail::MakeApplicationStore();
  detail::MakeHandleStore();
  detail::MakeResourcesStore();
  detail::MakePrefsStore();
  detail::MakeRandomStore();
  Get<Mixer>();
  engineStores_ = order_.size();
}

void Context::RestartUpperLayers() {
  DropDownTo(engineStores_);
}

Context::~Context() {
  DropDownTo(0);
  detail::currentContext.store(previous_);
}

void Context::DropDownTo(std::size_t keep) {
  // Newest first. A store stays reachable while it is being destroyed; one that reaches for a
  // store already gone gets a fresh one, destroyed in turn.
  for (;;) {
    std::unique_ptr<HolderBase> last;
    int index = 0;
    {
      std::lock_guard<std::recursive_mutex> hold(mu_);
      if (order_.size() <= keep) break;
      last = std::move(order_.back().holder);
      index = order_.back().index;
      order_.pop_back();
    }
    last.reset();
    slots_[std::size_t(index)].store(nullptr, std::memory_order_release);
  }
}

Context& Context::Fallback() {
  // No runner and no test made one: a process-wide one, made here and gone at exit.
  static Context fallback;
  return fallback;
}

}  // namespace engine
