// game_event_mgr.h: the framework's publish/subscribe bus, keyed by (event id, layer).
#pragma once

#include <any>
#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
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

// The publish/subscribe bus, keyed by (event id, layer).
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
    if (k > TEventLayer::maxEventCount) [[unlikely]] {
      WarnOutOfRange(detail::KeyText(key));
      return false;
    }
    const std::int32_t combined = CombinedKey(k, layer);
    ListenerWrap* wrap = Find(combined);
    if (!wrap) [[unlikely]]
      return false;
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
    // A list in the map has had its first Add, so its handler list exists: true.
    bool Fire(std::int32_t key, EventParams param) {
      // Marked nodes stay linked, so following `next` after a call reaches the handler after
      // this one whether it removed itself or not, and handlers appended meanwhile too.
      for (Node* n = first_; n; n = n->next)
        if (!n->removed) [[likely]]
          n->handler(key, param);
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
    // The handler list (mEventList), inline.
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
      if (!outer) [[unlikely]]
        return;
      m.sending_ = false;
      if (m.unsettled_) [[unlikely]]
        m.Settle();
    }
  };
  ListenerWrap* Find(std::int32_t combined) const { return mAllListenerMap.Find(combined); }
  // Sweeps lists with marked nodes and frees lists dropped during the send.
  void Settle();
  void Drop(std::unique_ptr<ListenerWrap> wrap);

  // Combined key -> its list: open addressing with linear probes over a power-of-two table at
  // most half full, so a send finds its list with a multiply, a shift and mostly one probe.
  class ListenerMap {
   public:
    explicit ListenerMap(std::size_t capacity);
    ListenerWrap* Find(std::int32_t key) const {
      // A free entry ends the probe; one that still holds key from before it was freed gives
      // null just the same. Most keys sit at their home entry: that case runs straight through.
      std::size_t i = Home(key);
      if (entries_[i].key == key) [[likely]]
        return entries_[i].wrap.get();
      while (entries_[i].wrap) {
        i = (i + 1) & mask_;
        if (entries_[i].key == key) return entries_[i].wrap.get();
      }
      return nullptr;
    }
    // The list of key, made if absent.
    ListenerWrap& Obtain(std::int32_t key);
    // Hands over the list of key, which is then no longer in the map.
    std::unique_ptr<ListenerWrap> Take(std::int32_t key);
    template <class F>
    void ForEachKey(F&& f) const {
      for (const Entry& e : entries_)
        if (e.wrap) f(e.key);
    }
    // Hands over every list; the map is left empty.
    std::vector<std::unique_ptr<ListenerWrap>> TakeAll();

   private:
    struct Entry {
      std::int32_t key = 0;
      std::unique_ptr<ListenerWrap> wrap;  // null: a free entry
    };
    std::size_t Home(std::int32_t key) const {
      return (static_cast<std::uint32_t>(key) * 0x9E3779B1u) >> shift_;
    }
    void Grow();

    std::vector<Entry> entries_;
    std::size_t mask_ = 0;
    unsigned shift_ = 0;
    std::size_t size_ = 0;
  };

  ListenerMap mAllListenerMap{kInitialCapacity};
  std::vector<std::unique_ptr<ListenerWrap>> dropped_;
  std::vector<ListenerWrap*> marked_;
  bool sending_ = false;
  bool unsettled_ = false;
};

}  // namespace corvane
