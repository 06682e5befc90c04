// game_event_mgr.cpp: subscription lists, the send walk and the range check.
#include "framework/core/game_event_mgr.h"

#include <vector>

#include "engine/log.h"

namespace corvane {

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

GameEventMgr::GameEventMgr() {
  mAllListenerMap.reserve(kInitialCapacity);
}

std::int32_t GameEventMgr::CombinedKey(std::int64_t key, LayerEnum layer) {
  // Unsigned arithmetic: an odd layer value wraps instead of overflowing.
  std::uint32_t k = static_cast<std::uint32_t>(static_cast<std::int64_t>(layer)) *
                        static_cast<std::uint32_t>(TEventLayer::maxEventCount) +
                    static_cast<std::uint32_t>(key);
  return static_cast<std::int32_t>(k);
}

GameEventMgr::Result GameEventMgr::SubscribeRaw(std::int64_t key, const OnEvent& fun,
                                                LayerEnum layer) {
  if (key > TEventLayer::maxEventCount) return Result::OutOfRange;
  auto& wrap = mAllListenerMap[CombinedKey(key, layer)];
  if (!wrap) wrap = std::make_shared<ListenerWrap>();
  return wrap->Add(fun) ? Result::Ok : Result::Duplicate;
}

void GameEventMgr::UnsubscribeRaw(std::int64_t key, const OnEvent& fun, LayerEnum layer) {
  auto it = mAllListenerMap.find(CombinedKey(key, layer));
  if (it != mAllListenerMap.end()) it->second->Remove(fun);
}

GameEventMgr::Result GameEventMgr::SendRaw(std::int64_t key, LayerEnum layer, EventParams param) {
  if (key > TEventLayer::maxEventCount) return Result::OutOfRange;
  std::int32_t combined = CombinedKey(key, layer);
  auto it = mAllListenerMap.find(combined);
  if (it == mAllListenerMap.end()) return Result::Unknown;
  // Held for the walk: a handler may clean the map up and drop the list it is called from.
  std::shared_ptr<ListenerWrap> wrap = it->second;
  return wrap->Fire(combined, param) ? Result::Ok : Result::Unknown;
}

void GameEventMgr::CleanUp(LayerEnum layer) {
  const std::int64_t low = static_cast<std::int64_t>(layer) * TEventLayer::maxEventCount;
  const std::int64_t high = low + TEventLayer::maxEventCount;
  std::vector<std::int32_t> doomed;
  for (const auto& [k, wrap] : mAllListenerMap)
    if (k >= low && k <= high) doomed.push_back(k);
  for (std::int32_t k : doomed) mAllListenerMap.erase(k);
}

void GameEventMgr::CleanUpAll() {
  std::unordered_map<std::int32_t, std::shared_ptr<ListenerWrap>> fresh;
  fresh.reserve(kInitialCapacity);
  mAllListenerMap.swap(fresh);
}

void GameEventMgr::WarnOutOfRange(const std::string& keyText) {
  engine::Debug::LogWarning("键值超出TEventLayer的极限范围:" + keyText);
}

void GameEventMgr::WarnDuplicate(const std::string& keyText) {
  engine::Debug::LogWarning("Already Register Same Event:" + keyText);
}

// --- ListenerWrap

GameEventMgr::ListenerWrap::~ListenerWrap() {
  if (!mEventList) return;
  for (Node* n = mEventList->first; n;) {
    Node* next = n->next;
    delete n;
    n = next;
  }
}

bool GameEventMgr::ListenerWrap::Add(const OnEvent& listener) {
  if (!mEventList) mEventList = std::make_unique<List>();
  for (Node* n = mEventList->first; n; n = n->next)
    if (!n->removed && n->handler == listener) return false;
  Node* node = new Node{listener, mEventList->last, nullptr, false};
  if (mEventList->last)
    mEventList->last->next = node;
  else
    mEventList->first = node;
  mEventList->last = node;
  return true;
}

void GameEventMgr::ListenerWrap::Remove(const OnEvent& listener) {
  if (!mEventList) return;
  for (Node* n = mEventList->first; n; n = n->next) {
    if (n->removed || !(n->handler == listener)) continue;
    if (firing_ > 0) {
      n->removed = true;
      ++removedPending_;
    } else {
      Unlink(n);
    }
    return;
  }
}

bool GameEventMgr::ListenerWrap::Fire(std::int32_t key, EventParams param) {
  if (!mEventList) return false;
  struct Guard {
    ListenerWrap& w;
    explicit Guard(ListenerWrap& wrap) : w(wrap) { ++w.firing_; }
    ~Guard() {
      if (--w.firing_ == 0 && w.removedPending_ > 0) w.Sweep();
    }
  } guard(*this);
  // Removed nodes stay linked until the walk ends, so following `next` after a call reaches
  // the handler after this one whether it removed itself or not, and appended handlers too.
  for (Node* n = mEventList->first; n; n = n->next)
    if (!n->removed) n->handler(key, param);
  return true;
}

void GameEventMgr::ListenerWrap::Unlink(Node* n) {
  (n->prev ? n->prev->next : mEventList->first) = n->next;
  (n->next ? n->next->prev : mEventList->last) = n->prev;
  delete n;
}

void GameEventMgr::ListenerWrap::Sweep() {
  for (Node* n = mEventList->first; n;) {
    Node* next = n->next;
    if (n->removed) Unlink(n);
    n = next;
  }
  removedPending_ = 0;
}

}  // namespace corvane
