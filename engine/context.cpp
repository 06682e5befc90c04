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
  std::vector<std::pair<std::size_t, ValueType>> types;  // offset in a block, type
  std::size_t size = 0;                                  // of a block
  int contexts = 0;                                      // alive now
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
        " was not made in this context (list it in its layer's store maker; an app hands its "
        "layers' makers to AppDefinition::stores, such as corvane::MakeStores)");
}

std::size_t RegisterValue(const ValueType& type) {
  auto& r = Registry();
  std::lock_guard<std::mutex> hold(r.mu);
  if (r.contexts > 0)
    Fatal(
        "a PerRunValue made while a per-run context exists (declare it at namespace or class "
        "scope)");
  const std::size_t offset = (r.size + type.align - 1) / type.align * type.align;
  r.types.push_back({offset, type});
  r.size = offset + type.size;
  return offset;
}

void UnregisterValue(const void* owner) {
  auto& r = Registry();
  std::lock_guard<std::mutex> hold(r.mu);
  for (auto& [offset, type] : r.types)
    if (type.owner == owner) type.owner = nullptr;
}
}  // namespace detail

int Context::NextTypeIndex() {
  const int i = detail::g_nextIndex.fetch_add(1);
  if (i >= kMaxSlots)
    detail::Fatal("more than " + std::to_string(kMaxSlots) + " per-run store types");
  return i;
}

Context::Context(std::vector<StoreMaker> layers)
    : previousValues_(detail::currentValues.load()),
      layers_(std::move(layers)),
      previous_(detail::currentContext.load()) {
  {
    auto& r = detail::Registry();
    std::lock_guard<std::mutex> hold(r.mu);
    ++r.contexts;
  }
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
  std::size_t size = 0;
  {
    auto& r = detail::Registry();
    std::lock_guard<std::mutex> hold(r.mu);
    valueTypes_ = r.types;
    size = r.size;
  }
  values_ = static_cast<char*>(::operator new (size ? size : 1, std::align_val_t{kValueAlign}));
  for (auto& [offset, type] : valueTypes_)
    if (type.owner) type.make(type.owner, values_ + offset);
  detail::currentValues.store(values_, std::memory_order_release);
}

void Context::DropValues() {
  // Newest first, like the stores; each stays readable while the later ones go.
  for (std::size_t i = valueTypes_.size(); i-- > 0;) {
    auto& [offset, type] = valueTypes_[i];
    if (type.owner) type.destroy(values_ + offset);
  }
  ::operator delete (values_, std::align_val_t{kValueAlign});
  values_ = nullptr;
  valueTypes_.clear();
}

void Context::MakeLayers() {
  for (StoreMaker make : layers_) make(*this);
}

void Context::RestartUpperLayers() {
  DropDownTo(engineStores_);
  DropValues();
  MakeValues();
  MakeLayers();
}

Context::~Context() {
  DropDownTo(engineStores_);
  DropValues();
  detail::currentValues.store(nullptr);  // the engine's stores read none on their way out
  DropDownTo(0);
  detail::currentValues.store(previousValues_);
  detail::currentContext.store(previous_);
  auto& r = detail::Registry();
  std::lock_guard<std::mutex> hold(r.mu);
  --r.contexts;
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
