// texture_cache.h: what the drawer's caches hold (a texture or a picture) and their LRU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

#include "engine/backends/sdl/compositor.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

// A cached copy: an SDL texture on the renderer's route, a premultiplied picture on the
// compositor's.
struct Tex {
  SDL_Texture* tex = nullptr;
  comp::Picture pic;
  int w = 0, h = 0;
  bool opaque = false;
  bool premultiplied = false;  // a texture the renderer blends as premultiplied (scaled on the GPU)
  std::uint64_t lastFrame = 0;
  explicit operator bool() const { return tex || pic; }
};

// Makes copies for the route in use from straight-alpha 0xAARRGGBB pixels.
struct TexMaker {
  SDL_Renderer* renderer = nullptr;
  bool compositor = false;
  int maxW = 0, maxH = 0;  // the renderer's texture limits (0: none)
  bool Fits(int w, int h) const { return (maxW <= 0 || w <= maxW) && (maxH <= 0 || h <= maxH); }
  // pitch in pixels; false when no copy could be made.
  bool Make(Tex& t, const std::uint32_t* argb, int w, int h, int pitch) const;
  static void Destroy(Tex& t);
};

// Least recently used first out; entries drawn in the current frame are never evicted.
template <class Key, class Hash>
struct Lru {
  std::list<std::pair<Key, Tex>> order;  // front = most recent
  std::unordered_map<Key, typename std::list<std::pair<Key, Tex>>::iterator, Hash> index;
  std::size_t bytes = 0;

  Tex* Find(const Key& k, std::uint64_t frame) {
    auto it = index.find(k);
    if (it == index.end()) return nullptr;
    order.splice(order.begin(), order, it->second);
    it->second->second.lastFrame = frame;
    return &it->second->second;
  }
  Tex* Insert(const Key& k, Tex t, std::uint64_t frame) {
    t.lastFrame = frame;
    bytes += std::size_t(t.w) * std::size_t(t.h) * 4;
    order.emplace_front(k, std::move(t));
    index[k] = order.begin();
    return &order.front().second;
  }
  void Trim(std::size_t maxBytes, std::size_t maxEntries, std::uint64_t frame, int idle) {
    while (!order.empty()) {
      Tex& t = order.back().second;
      const bool over = bytes > maxBytes || order.size() > maxEntries;
      const bool stale = frame > t.lastFrame + std::uint64_t(idle);
      if (t.lastFrame == frame || (!over && !stale)) break;
      TexMaker::Destroy(t);
      bytes -= std::size_t(t.w) * std::size_t(t.h) * 4;
      index.erase(order.back().first);
      order.pop_back();
    }
  }
  void Clear() {
    for (auto& [k, t] : order) TexMaker::Destroy(t);
    order.clear();
    index.clear();
    bytes = 0;
  }
};

}  // namespace engine::sdl
