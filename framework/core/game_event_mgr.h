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
    std::array<std::any, sizeof...(P)> args{std::any(std::forward<P>(param))...};
    Result r = SendRaw(detail::KeyValue(key), layer, EventParams(args.data(), args.size()));
    if (r == Result::OutOfRange) WarnOutOfRange(detail::KeyText(key));
    return r == Result::Ok;
  }

  // Removes every handler list of `layer` (keys L*65536 to L*65536+65536, both ends).
  void CleanUp(LayerEnum layer = TEventLayer::GAMEPLAY_EVT);
  // Drops all handler lists.
  void CleanUpAll();
  void InitModule() {}

  // Layer * 65536 + key, wrapped to 32 bits.
  static std::int32_t CombinedKey(std::int64_t key, LayerEnum layer);

 private:
  friend class SingletonCreator;
  GameEventMgr();

  enum class Result { Ok, OutOfRange, Duplicate, Unknown };
  Result SubscribeRaw(std::int64_t key, const OnEvent& fun, LayerEnum layer);
  void UnsubscribeRaw(std::int64_t key, const OnEvent& fun, LayerEnum layer);
  Result SendRaw(std::int64_t key, LayerEnum layer, EventParams param);
  static void WarnOutOfRange(const std::string& keyText);
  static void WarnDuplicate(const std::string& keyText);

  // The handlers of one combined key, in subscription order. Removal during a send only marks
  // the node; nodes are unlinked once no send of this key is running, so the walk never
  // touches freed memory.
  class ListenerWrap {
   public:
    ~ListenerWrap();
    bool Add(const OnEvent& listener);
    void Remove(const OnEvent& listener);
    bool Fire(std::int32_t key, EventParams param);

   private:
    struct Node {
      OnEvent handler;
      Node* prev = nullptr;
      Node* next = nullptr;
      bool removed = false;
    };
    struct List {
      Node* first = nullptr;
      Node* last = nullptr;
    };
    void Unlink(Node* n);
    void Sweep();
    std::unique_ptr<List> mEventList;  // made on the first Add
    int firing_ = 0;
    int removedPending_ = 0;
  };

  std::unordered_map<std::int32_t, std::shared_ptr<ListenerWrap>> mAllListenerMap;
};

}  // namespace corvane
