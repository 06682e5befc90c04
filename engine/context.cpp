// context.cpp: the fixed order stores are made in, teardown newest first, the registry of
// per-run values and the current-context stack.
#include "engine/context.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

namespace {
std::atomic<int> g_nextIndex{0};

// The program's per-run values (their types and start values, not any run's copy).
struct ValueRegistry {
  std::mutex mu;
  std::vector<ValueType> types;
};
ValueRegistry& Registry() {
  static ValueRegistry r;  // type identities, filled during static initialisation
  return r;
}

[[noreturn]] void Fatal(const std::string& what) {
  std::fprintf(stderr, "engine: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}
}  // namespace

void NoContext() {
  Fatal("no per-run context: the runner, the test main or the tool makes an engine::Context first");
}

void MissingStore(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  const std::string shown = status == 0 && name ? name : type.name();
  std::free(name);
  Fatal("the per-run store " + shown +
        " was not made in this context (list it in its layer's store maker)");
}

void MissingValue(int index) {
  Fatal("per-run value #" + std::to_string(index) +
        " is not in this context (made after the context, or gone)");
}

int RegisterValue(const ValueType& type) {
  auto& r = Registry();
  std::lock_guard<std::mutex> hold(r.mu);
  r.types.push_back(type);
  return int(r.types.size() - 1);
}

void UnregisterValue(int index) {
  auto& r = Registry();
  std::lock_guard<std::mutex> hold(r.mu);
  r.types[std::size_t(index)].owner = nullptr;
}
}  // namespace detail

int Context::NextTypeIndex() {
  const int i = detail::g_nextIndex.fetch_add(1);
  if (i >= kMaxSlots)
    detail::Fatal("more than " + std::to_string(kMaxSlots) + " per-run store types");
  return i;
}

Context::Context(std::vector<StoreMaker> layers)
    : layers_(std::move(layers)), previous_(detail::currentContext.load()) {
  detail::currentContext.store(this);
  detail::MakeLogStore();
  detail::MakeApplicationStore();
  detail::MakeHandleStore();
  detail::MakeResourcesStore();
  detail::MakePrefsStore();
  detail::MakeRandomStore();
  Make<Mixer>();
  engineStores_ = order_.size();
  MakeValues();
  MakeLayers();
}

void Context::MakeValues() {
  {
    auto& r = detail::Registry();
    std::lock_guard<std::mutex> hold(r.mu);
    valueTypes_ = r.types;
  }
  valueCount_ = valueTypes_.size();
  values_ = new void*[valueCount_ ? valueCount_ : 1]();
  for (std::size_t i = 0; i < valueCount_; ++i)
    if (valueTypes_[i].owner) values_[i] = valueTypes_[i].make(valueTypes_[i].owner);
}

void Context::DropValues() {
  // Newest first, like the stores; each stays readable while the later ones go.
  for (std::size_t i = valueCount_; i-- > 0;) {
    if (!values_[i]) continue;
    valueTypes_[i].destroy(values_[i]);
    values_[i] = nullptr;
  }
}

void Context::MakeLayers() {
  for (StoreMaker make : layers_) make(*this);
}

void Context::RestartUpperLayers() {
  DropDownTo(engineStores_);
  DropValues();
  delete[] values_;
  values_ = nullptr;
  valueCount_ = 0;
  MakeValues();
  MakeLayers();
}

Context::~Context() {
  DropDownTo(engineStores_);
  DropValues();
  DropDownTo(0);
  delete[] values_;
  values_ = nullptr;
  valueCount_ = 0;
  detail::currentContext.store(previous_);
}

void Context::DropDownTo(std::size_t keep) {
  // Newest first. A store stays reachable while it is being destroyed; one that reaches for a
  // store already gone is a fatal error.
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

}  // namespace engine
