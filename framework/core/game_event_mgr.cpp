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

GameEventMgr::Result GameEventMgr::SubscribeRaw(std::int64_t key, const OnEvent& fun,
                                                LayerEnum layer) {
  if (key > TEventLayer::maxEventCount) return Result::OutOfRange;
  auto& wrap = mAllListenerMap[CombinedKey(key, layer)];
  if (!wrap) wrap = std::make_unique<ListenerWrap>();
  return wrap->Add(fun) ? Result::Ok : Result::Duplicate;
}

void GameEventMgr::UnsubscribeRaw(std::int64_t key, const OnEvent& fun, LayerEnum layer) {
  auto it = mAllListenerMap.find(CombinedKey(key, layer));
  if (it == mAllListenerMap.end()) return;
  if (it->second->Remove(fun, sending_)) {
    marked_.push_back(it->second.get());
    unsettled_ = true;
  }
}

void GameEventMgr::CleanUp(LayerEnum layer) {
  const std::int64_t low = static_cast<std::int64_t>(layer) * TEventLayer::maxEventCount;
  const std::int64_t high = low + TEventLayer::maxEventCount;
  std::vector<std::int32_t> doomed;
  for (const auto& [k, wrap] : mAllListenerMap)
    if (k >= low && k <= high) doomed.push_back(k);
  for (std::int32_t k : doomed) {
    auto it = mAllListenerMap.find(k);
    Drop(std::move(it->second));
    mAllListenerMap.erase(it);
  }
}

void GameEventMgr::CleanUpAll() {
  std::unordered_map<std::int32_t, std::unique_ptr<ListenerWrap>> fresh;
  fresh.reserve(kInitialCapacity);
  mAllListenerMap.swap(fresh);
  for (auto& [k, wrap] : fresh) Drop(std::move(wrap));
}

void GameEventMgr::Drop(std::unique_ptr<ListenerWrap> wrap) {
  if (wrap.get() == cachedWrap_) cachedWrap_ = nullptr;
  // A handler of this very list may be running: keep it until the send is over.
  if (sending_) {
    dropped_.push_back(std::move(wrap));
    unsettled_ = true;
  }
}

void GameEventMgr::Settle() {
  // Lists in marked_ are alive: a list dropped during the send waits in dropped_ until here.
  for (ListenerWrap* w : marked_) w->Sweep();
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

// --- ListenerWrap

GameEventMgr::ListenerWrap::~ListenerWrap() {
  for (Node* n = first_; n;) {
    Node* next = n->next;
    delete n;
    n = next;
  }
}

bool GameEventMgr::ListenerWrap::Add(const OnEvent& listener) {
  created_ = true;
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
    Node* next = n->next;
    if (n->removed) Unlink(n);
    n = next;
  }
}

}  // namespace corvane
