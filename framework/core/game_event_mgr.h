// game_event_mgr.h: the framework's publish/subscribe bus, keyed by (event id, layer).
#pragma once

#include <any>
#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/core/event_types.h"
#include "framework/core/on_event.h"
#include "framework/core/singleton.h"

namespace corvane {

// A key is an integer or an enumeration over one.
template <class K>
concept EventKey = std::is_enum_v<K> || std::is_integral_v<K>;

namespace detail {
template <class K>
concept NamedKey = requires(K k) {
  { EventKeyName(k) } -> std::convertible_to<const char*>;
};
// The key's text in bus warnings: an enumeration member's name, digits otherwise.
template <EventKey K>
std::string KeyText(K key) {
  if constexpr (NamedKey<K>) {
    if (const char* name = EventKeyName(key)) return name;
  }
  if constexpr (std::is_enum_v<K>)
    return std::to_string(static_cast<std::int64_t>(static_cast<std::underlying_type_t<K>>(key)));
  else
    return std::to_string(key);
}
template <EventKey K>
std::int64_t KeyValue(K key) {
  if constexpr (std::is_enum_v<K>)
    return static_cast<std::int64_t>(static_cast<std::underlying_type_t<K>>(key));
  else
    return static_cast<std::int64_t>(key);
}
}  // namespace detail

// Components that subscribe as a group.
class IGameEventReceiver {
 public:
  virtual ~IGameEventReceiver() = default;
  virtual void RegisterEvents() = 0;
  virtual void UnRegisterEvents() = 0;
};

class GameEventMgr : public Singleton<GameEventMgr> {
 public:
  using LayerEnum = TEventLayer::LayerEnum;
  static constexpr std::size_t kInitialCapacity = 50;

  // Adds `fun` for `key` on `layer`; false (with a warning) for a key above maxEventCount or a
  // handler already subscribed there.
  template <EventKey K>
  bool Subscribe(K key, const OnEvent& fun, LayerEnum layer = TEventLayer::GAMEPLAY_EVT) {
    switch (SubscribeRaw(detail::KeyValue(key), fun, layer)) {
      case Result::OutOfRange:
        WarnOutOfRange(detail::KeyText(key));
        return false;
      case Result::Duplicate:
        WarnDuplicate(detail::KeyText(key));
        return false;
      default:
        return true;
    }
  }

  // Removes the first handler equal to `fun`; nothing happens if there is none.
  template <EventKey K>
  void Unsubscribe(K key, const OnEvent& fun, LayerEnum layer = TEventLayer::GAMEPLAY_EVT) {
    UnsubscribeRaw(detail::KeyValue(key), fun, layer);
  }

  // Calls the handlers of `key` on `layer` with the combined key and the remaining arguments.
  // False for a key above maxEventCount (with a warning) or one never subscribed.
  template <EventKey K, class... P>
  bool Send(K key, LayerEnum layer = TEventLayer::GAMEPLAY_EVT, P&&... param) {
    const std::int64_t k = detail::KeyValue(key);
    if (k > TEventLayer::maxEventCount) {
      WarnOutOfRange(detail::KeyText(key));
      return false;
    }
    const std::int32_t combined = CombinedKey(k, layer);
    ListenerWrap* wrap = Find(combined);
    if (!wrap) return false;
    std::array<std::any, sizeof...(P)> args{std::any(std::forward<P>(param))...};
    SendScope scope(*this);
    return wrap->Fire(combined, EventParams(args.data(), args.size()));
  }

  // Removes every handler list of `layer` (keys L*65536 to L*65536+65536, both ends).
  void CleanUp(LayerEnum layer = TEventLayer::GAMEPLAY_EVT);
  // Drops all handler lists.
  void CleanUpAll();
  void InitModule() {}

  // Layer * 65536 + key, wrapped to 32 bits.
  static constexpr std::int32_t CombinedKey(std::int64_t key, LayerEnum layer) {
    // Unsigned arithmetic: an odd layer value wraps instead of overflowing.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(layer)) *
                                         static_cast<std::uint32_t>(TEventLayer::maxEventCount) +
                                     static_cast<std::uint32_t>(key));
  }

 private:
  friend class SingletonCreator;
  GameEventMgr();

  enum class Result { Ok, OutOfRange, Duplicate, Unknown };
  Result SubscribeRaw(std::int64_t key, const OnEvent& fun, LayerEnum layer);
  void UnsubscribeRaw(std::int64_t key, const OnEvent& fun, LayerEnum layer);
  static void WarnOutOfRange(const std::string& keyText);
  static void WarnDuplicate(const std::string& keyText);

  // The handlers of one combined key, in subscription order. While any send runs, removal
  // only marks the node; marked nodes are unlinked when the outermost send ends, so a walk
  // never touches freed memory.
  class ListenerWrap {
   public:
    ~ListenerWrap();
    bool Add(const OnEvent& listener);
    // True when the node was only marked (deferred) and needs a later Sweep.
    bool Remove(const OnEvent& listener, bool deferred);
    bool Fire(std::int32_t key, EventParams param) {
      if (!created_) return false;
      // Marked nodes stay linked, so following `next` after a call reaches the handler after
      // this one whether it removed itself or not, and handlers appended meanwhile too.
      for (Node* n = first_; n; n = n->next)
        if (!n->removed) n->handler(key, param);
      return true;
    }
    void Sweep();

   private:
    struct Node {
      OnEvent handler;
      Node* prev = nullptr;
      Node* next = nullptr;
      bool removed = false;
    };
    void Unlink(Node* n);
    // The list (mEventList) lives inline: `created_` stands for its having been made by the
    // first Add, which Fire's answer depends on.
    bool created_ = false;
    Node* first_ = nullptr;
    Node* last_ = nullptr;
  };

  // Marks the outermost send. It stores a constant and tests a flag instead of counting, so
  // back-to-back sends carry no memory dependency from one to the next.
  struct SendScope {
    GameEventMgr& m;
    const bool outer;
    explicit SendScope(GameEventMgr& mgr) : m(mgr), outer(!mgr.sending_) { m.sending_ = true; }
    ~SendScope() {
      if (!outer) return;
      m.sending_ = false;
      if (m.unsettled_) m.Settle();
    }
  };
  ListenerWrap* Find(std::int32_t combined) {
    // Sends repeat keys; one remembered entry saves the hash lookup.
    if (cachedWrap_ && cachedKey_ == combined) return cachedWrap_;
    auto it = mAllListenerMap.find(combined);
    if (it == mAllListenerMap.end()) return nullptr;
    cachedKey_ = combined;
    cachedWrap_ = it->second.get();
    return cachedWrap_;
  }
  // Sweeps lists with marked nodes and frees lists dropped during the send.
  void Settle();
  void Drop(std::unique_ptr<ListenerWrap> wrap);

  std::unordered_map<std::int32_t, std::unique_ptr<ListenerWrap>> mAllListenerMap;
  std::vector<std::unique_ptr<ListenerWrap>> dropped_;
  std::vector<ListenerWrap*> marked_;
  bool sending_ = false;
  bool unsettled_ = false;
  std::int32_t cachedKey_ = 0;
  ListenerWrap* cachedWrap_ = nullptr;
};

}  // namespace corvane
