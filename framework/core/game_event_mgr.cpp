// game_event_mgr.cpp: subscription lists, the send walk and the range check.
#include "framework/core/game_event_mgr.h"

#include <bit>
#include <vector>

#include "engine/log.h"

namespace corvane {

// Keeps the bus's handler lists, one per combined key of event and layer, in an open-addressed
// hash table. Subscribing finds or makes the list and appends a handler; sending walks it in
// order. Handlers may change subscriptions while a send runs, so removed nodes are then only
// marked and removed lists are parked. When the outermost send ends, Settle frees both.
const char* EventKeyName(TGlobalEvents key) {
  switch (key) {
    case TGlobalEvents::PAUSE_GAME:
      return "PAUSE_GAME";
    case TGlobalEvents::LIVE_GAME:
      return "LIVE_GAME";
    case TGlobalEvents::APP_ISBACKGROUND:
      return "APP_ISBACKGROUND";
    case TGlobalEvents::APP_ISFOCUS:
      return "APP_ISFOCUS";
    case TGlobalEvents::UI_LOCALIZE:
      return "UI_LOCALIZE";
  }
  return nullptr;
}

GameEventMgr::GameEventMgr() = default;

GameEventMgr::Result GameEventMgr::SubscribeRaw(std::int64_t key, const OnEvent& fun,
                                                LayerEnum layer) {
  // Tested before Obtain so that a refused key leaves no empty list in the map; a key equal to
  // maxEventCount still passes.
  if (key > TEventLayer::maxEventCount) return Result::OutOfRange;
  return mAllListenerMap.Obtain(CombinedKey(key, layer)).Add(fun) ? Result::Ok : Result::Duplicate;
}

// A list that loses its last handler stays in the map, so a later Send still finds it and returns
// true.
void GameEventMgr::UnsubscribeRaw(std::int64_t key, const OnEvent& fun, LayerEnum layer) {
  ListenerWrap* wrap = Find(CombinedKey(key, layer));
  if (!wrap) return;
  if (wrap->Remove(fun, sending_)) {
    marked_.push_back(wrap);
    unsettled_ = true;
  }
}

void GameEventMgr::CleanUp(LayerEnum layer) {
  const std::int64_t low = static_cast<std::int64_t>(layer) * TEventLayer::maxEventCount;
  const std::int64_t high = low + TEventLayer::maxEventCount;
  // Keys are gathered first because Take shifts table entries, which would upset the walk in
  // ForEachKey.
  std::vector<std::int32_t> doomed;
  mAllListenerMap.ForEachKey([&](std::int32_t k) {
    if (k >= low && k <= high) doomed.push_back(k);
  });
  for (std::int32_t k : doomed) Drop(mAllListenerMap.Take(k));
}

void GameEventMgr::CleanUpAll() {
  for (auto& wrap : mAllListenerMap.TakeAll()) Drop(std::move(wrap));
}

// Outside a send nothing takes the list over, so it is freed with the argument.
void GameEventMgr::Drop(std::unique_ptr<ListenerWrap> wrap) {
  // A handler of this very list may be running: keep it until the send is over.
  if (sending_) {
    dropped_.push_back(std::move(wrap));
    unsettled_ = true;
  }
}

void GameEventMgr::Settle() {
  // Lists in marked_ are alive: a list dropped during the send waits in dropped_ until here.
  for (ListenerWrap* w : marked_) w->Sweep();
  // Must follow the sweeps and precede the release of dropped_, since a marked list may also be a
  // dropped one.
  marked_.clear();
  dropped_.clear();
  unsettled_ = false;
}

void GameEventMgr::WarnOutOfRange(const std::string& keyText) {
  engine::Debug::LogWarning("键值超出TEventLayer的极限范围:" + keyText);
}

void GameEventMgr::WarnDuplicate(const std::string& keyText) {
  engine::Debug::LogWarning("Already Register Same Event:" + keyText);
}

// --- ListenerMap

GameEventMgr::ListenerMap::ListenerMap(std::size_t capacity) {
  // The table has at least twice as many entries as the capacity: 50 gives 128, so mask_ is 127
  // and shift_ is 25, leaving the top 7 hash bits as the home index.
  std::size_t n = 8;
  while (n < 2 * capacity) n *= 2;
  entries_.resize(n);
  mask_ = n - 1;
  shift_ = 32u - static_cast<unsigned>(std::countr_zero(n));
}

GameEventMgr::ListenerWrap& GameEventMgr::ListenerMap::Obtain(std::int32_t key) {
  if (ListenerWrap* w = Find(key)) return *w;
  // With 128 entries the 65th list triggers growth. This comes before Home, whose result depends
  // on the table size, and keeps free entries available to end every probe.
  if (2 * (size_ + 1) > entries_.size()) Grow();
  std::size_t i = Home(key);
  while (entries_[i].wrap) i = (i + 1) & mask_;
  entries_[i].key = key;
  entries_[i].wrap = std::make_unique<ListenerWrap>();
  ++size_;
  return *entries_[i].wrap;
}

std::unique_ptr<GameEventMgr::ListenerWrap> GameEventMgr::ListenerMap::Take(std::int32_t key) {
  std::size_t i = Home(key);
  while (entries_[i].wrap && entries_[i].key != key) i = (i + 1) & mask_;
  std::unique_ptr<ListenerWrap> out = std::move(entries_[i].wrap);
  if (!out) return out;
  --size_;
  // Close the gap: pull back each later entry of the run whose home is not after the gap, so
  // every entry stays reachable from its home without crossing a free entry.
  for (std::size_t j = (i + 1) & mask_; entries_[j].wrap; j = (j + 1) & mask_) {
    const std::size_t home = Home(entries_[j].key);
    // The second case handles a run that wraps past the table's end. With the gap at 126 and j at
    // 1, home 127 stays, but home 126 moves back into the gap.
    const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (stays) continue;
    entries_[i] = std::move(entries_[j]);
    i = j;
  }
  return out;
}

std::vector<std::unique_ptr<GameEventMgr::ListenerWrap>> GameEventMgr::ListenerMap::TakeAll() {
  std::vector<std::unique_ptr<ListenerWrap>> out;
  for (Entry& e : entries_)
    if (e.wrap) out.push_back(std::move(e.wrap));
  *this = ListenerMap(kInitialCapacity);
  return out;
}

// Only the entries move; the lists stay at their heap addresses, so a list being walked by Send
// survives a subscription that grows the table.
void GameEventMgr::ListenerMap::Grow() {
  std::vector<Entry> old = std::move(entries_);
  entries_.clear();
  entries_.resize(old.size() * 2);
  mask_ = entries_.size() - 1;
  --shift_;
  for (Entry& e : old) {
    if (!e.wrap) continue;
    std::size_t i = Home(e.key);
    while (entries_[i].wrap) i = (i + 1) & mask_;
    entries_[i] = std::move(e);
  }
}

// --- ListenerWrap

GameEventMgr::ListenerWrap::~ListenerWrap() {
  for (Node* n = first_; n;) {
    Node* next = n->next;
    delete n;
    n = next;
  }
}

// Marked nodes do not count as duplicates, so a handler can unsubscribe and subscribe again within
// one send; it then gets a new node at the end.
bool GameEventMgr::ListenerWrap::Add(const OnEvent& listener) {
  for (Node* n = first_; n; n = n->next)
    if (!n->removed && n->handler == listener) return false;
  Node* node = new Node{listener, last_, nullptr, false};
  if (last_)
    last_->next = node;
  else
    first_ = node;
  last_ = node;
  return true;
}

bool GameEventMgr::ListenerWrap::Remove(const OnEvent& listener, bool deferred) {
  for (Node* n = first_; n; n = n->next) {
    if (n->removed || !(n->handler == listener)) continue;
    if (!deferred) {
      Unlink(n);
      return false;
    }
    n->removed = true;
    return true;
  }
  return false;
}

void GameEventMgr::ListenerWrap::Unlink(Node* n) {
  (n->prev ? n->prev->next : first_) = n->next;
  (n->next ? n->next->prev : last_) = n->prev;
  delete n;
}

void GameEventMgr::ListenerWrap::Sweep() {
  for (Node* n = first_; n;) {
    // Read before Unlink, which deletes n.
    Node* next = n->next;
    if (n->removed) Unlink(n);
    n = next;
  }
}

}  // namespace corvane
