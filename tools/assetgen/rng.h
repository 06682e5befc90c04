// rng.h: a small seeded generator, so every run of the generator draws the same assets.
#pragma once

#include <cstdint>

namespace assetgen {

// SplitMix64: tiny, fast and identical on every platform (unlike std distributions).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  float Uniform() { return float(Next() >> 40) / float(1ull << 24); }  // [0, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
  int Below(int n) { return int(Next() % std::uint64_t(n)); }
  float Signed() { return Uniform() * 2.0f - 1.0f; }  // [-1, 1)

 private:
  std::uint64_t state_;
};

}  // namespace assetgen
