// handle.cpp: the slot table behind entity handles.
#include "engine/handle.h"

#include <atomic>
#include <vector>

#include "engine/context.h"

namespace engine {
namespace {

struct Slot {
  Entity* ptr = nullptr;
  std::uint32_t gen = 1;
};

struct Table {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is null
  std::vector<std::uint32_t> free;
};

Table& table() {
  return PerRun<Table>();
}

// Generations come from one process-wide count, so a handle kept from an earlier run (a static
// instance handle, say) never matches a slot of a later run's table.
std::atomic<std::uint32_t> g_nextGen{1};
std::uint32_t NextGen() {
  return g_nextGen.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Entity::Entity() {
  Table& t = table();
  if (!t.free.empty()) {
    slot_ = t.free.back();
    t.free.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({nullptr, NextGen()});
  }
  t.slots[slot_].ptr = this;
  gen_ = t.slots[slot_].gen;
}

Entity::~Entity() {
  Kill();
  table().free.push_back(slot_);
}

bool Entity::alive() const {
  const Slot& s = table().slots[slot_];
  return s.ptr == this && s.gen == gen_;
}

void Entity::Kill() {
  Slot& s = table().slots[slot_];
  if (s.ptr == this && s.gen == gen_) {
    s.ptr = nullptr;
    s.gen = NextGen();
  }
}

namespace detail {
Entity* Resolve(std::uint32_t slot, std::uint32_t gen) {
  Table& t = table();
  if (slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.gen == gen ? s.ptr : nullptr;
}
void MakeHandleStore() {
  Context::Current().Make<Table>();
}
}  // namespace detail

}  // namespace engine
