// base64.cpp: Base64 encoder and strict decoder (white space between groups is ignored).
#include "framework/persistence/base64.h"

#include <array>
#include <bit>
#include <cstring>

namespace corvane {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeReverse() {
  std::array<std::int8_t, 256> r{};
  r.fill(-1);
  for (int i = 0; i < 64; ++i) r[static_cast<std::uint8_t>(kAlphabet[i])] = std::int8_t(i);
  return r;
}
constexpr auto kReverse = MakeReverse();

constexpr auto kPairs = [] {
  std::array<std::array<char, 2>, 4096> t{};
  for (int i = 0; i < 4096; ++i) t[i] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
  return t;
}();

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.resize((bytes.size() + 2) / 3 * 4);
  char* o = out.data();
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size(), i = 0;
  // Two characters per table lookup: 12 bits at a time, six bytes per step (read as the top of
  // a big-endian 64-bit word while eight bytes remain).
  for (; i + 8 <= n; i += 6, o += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    char q[8];
    std::memcpy(q, kPairs[(w >> 52) & 0xFFF].data(), 2);
    std::memcpy(q + 2, kPairs[(w >> 40) & 0xFFF].data(), 2);
    std::memcpy(q + 4, kPairs[(w >> 28) & 0xFFF].data(), 2);
    std::memcpy(q + 6, kPairs[(w >> 16) & 0xFFF].data(), 2);
    std::memcpy(o, q, 8);
  }
  for (; i + 3 <= n; i += 3, o += 4) {
    std::uint32_t v = std::uint32_t(p[i]) << 16 | std::uint32_t(p[i + 1]) << 8 | p[i + 2];
    std::memcpy(o, kPairs[v >> 12].data(), 2);
    std::memcpy(o + 2, kPairs[v & 0xFFF].data(), 2);
  }
  if (n - i == 1) {
    std::uint32_t v = std::uint32_t(p[i]) << 16;
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = '=';
    *o++ = '=';
  } else if (n - i == 2) {
    std::uint32_t v = std::uint32_t(p[i]) << 16 | std::uint32_t(p[i + 1]) << 8;
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  int have = 0;     // sextets in the current group
  int padding = 0;  // "=" seen; only white space may follow the group that holds them
  for (char c : text) {
    if (IsSpace(c)) continue;
    if (c == '=') {
      // Padding fills the last one or two places of a group that has at least two sextets;
      // unused low bits are ignored, as common decoders do.
      if (have + padding < 2 || have + padding >= 4) return std::nullopt;
      ++padding;
      if (have + padding == 4) {
        if (padding == 2) out.push_back(std::uint8_t(acc >> 4));
        if (padding == 1) {
          out.push_back(std::uint8_t(acc >> 10));
          out.push_back(std::uint8_t(acc >> 2));
        }
        have = 4;  // group closed
      }
      continue;
    }
    if (padding > 0) return std::nullopt;
    std::int8_t v = kReverse[static_cast<std::uint8_t>(c)];
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | std::uint32_t(v);
    if (++have == 4) {
      out.push_back(std::uint8_t(acc >> 16));
      out.push_back(std::uint8_t(acc >> 8));
      out.push_back(std::uint8_t(acc));
      acc = 0;
      have = 0;
    }
  }
  if (padding > 0) return have == 4 ? std::optional(std::move(out)) : std::nullopt;
  if (have != 0) return std::nullopt;
  return out;
}

}  // namespace corvane
