// crc32.cpp: CRC-32 (reflected 0xEDB88320) by table, by slicing-by-16, and by PCLMULQDQ folding.
#include "framework/persistence/crc32.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CORVANE_CRC_X86 1
#endif

namespace corvane {
namespace crc32_detail {
namespace {

using Tables = std::array<std::array<std::uint32_t, 256>, 16>;

// tables[0] is the classic one-lookup-per-byte table; tables[k] advances a byte by k more zero
// bytes, which lets the sliced loop consume 16 bytes per step.
constexpr Tables MakeTables() {
  Tables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t[0][i] = c;
  }
  for (std::size_t k = 1; k < 16; ++k)
    for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}
constexpr Tables kTables = MakeTables();

inline std::uint32_t Load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

std::uint32_t UpdateBytewise(std::uint32_t reg, const std::uint8_t* p, std::size_t n) {
  const auto& t = kTables[0];
  for (std::size_t i = 0; i < n; ++i) reg = t[(reg ^ p[i]) & 0xFF] ^ (reg >> 8);
  return reg;
}

std::uint32_t UpdateSliced(std::uint32_t reg, const std::uint8_t* p, std::size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    const auto& t = kTables;
    while (n >= 16) {
      std::uint32_t a = Load32(p) ^ reg, b = Load32(p + 4), c = Load32(p + 8), d = Load32(p + 12);
      reg = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
            t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
            t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
            t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
      p += 16;
      n -= 16;
    }
  }
  return UpdateBytewise(reg, p, n);
}

#ifdef CORVANE_CRC_X86
namespace {

#define CORVANE_CLMUL __attribute__((target("pclmul,sse4.1")))

CORVANE_CLMUL inline __m128i Load128(const std::uint8_t* q) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
}
// x * (x^a, x^b) folded onto the next 16 bytes.
CORVANE_CLMUL inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
  __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
  __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

// Folds 64 bytes at a time with carry-less products, then reduces 128 -> 32 bits (Barrett).
// Constants are powers of x modulo the bit-reflected polynomial. n >= 64, a multiple of 16.
CORVANE_CLMUL std::uint32_t FoldClmul(std::uint32_t reg, const std::uint8_t* p, std::size_t n) {
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);

  __m128i x1 = _mm_xor_si128(Load128(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  __m128i x2 = Load128(p + 16), x3 = Load128(p + 32), x4 = Load128(p + 48);
  p += 64;
  n -= 64;
  while (n >= 64) {
    x1 = Fold(x1, k1k2, Load128(p));
    x2 = Fold(x2, k1k2, Load128(p + 16));
    x3 = Fold(x3, k1k2, Load128(p + 32));
    x4 = Fold(x4, k1k2, Load128(p + 48));
    p += 64;
    n -= 64;
  }
  x1 = Fold(x1, k3k4, x2);
  x1 = Fold(x1, k3k4, x3);
  x1 = Fold(x1, k3k4, x4);
  while (n >= 16) {
    x1 = Fold(x1, k3k4, Load128(p));
    p += 16;
    n -= 16;
  }
  // 128 -> 64 bits.
  __m128i t = _mm_clmulepi64_si128(x1, k3k4, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), t);
  // 64 -> 32 bits.
  t = _mm_srli_si128(x1, 4);
  x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), k5, 0x00);
  x1 = _mm_xor_si128(x1, t);
  // Barrett reduction.
  t = x1;
  x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x10);
  x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), poly, 0x00);
  x1 = _mm_xor_si128(x1, t);
  return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

}  // namespace

bool HasClmul() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}

std::uint32_t UpdateClmul(std::uint32_t reg, const std::uint8_t* p, std::size_t n) {
  if (n >= 64) {
    std::size_t bulk = n & ~std::size_t(15);
    reg = FoldClmul(reg, p, bulk);
    p += bulk;
    n -= bulk;
  }
  return UpdateSliced(reg, p, n);
}
#else
bool HasClmul() {
  return false;
}
std::uint32_t UpdateClmul(std::uint32_t reg, const std::uint8_t* p, std::size_t n) {
  return UpdateSliced(reg, p, n);
}
#endif

}  // namespace crc32_detail

std::uint32_t CRC32::Update(std::uint32_t crc, const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::uint32_t reg = ~crc;
  // Below a few cache lines the folding set-up costs more than it saves.
  reg = (n >= 128 && crc32_detail::HasClmul()) ? crc32_detail::UpdateClmul(reg, p, n)
                                               : crc32_detail::UpdateSliced(reg, p, n);
  return ~reg;
}

std::uint32_t CRC32::GetCrc32(std::span<const std::uint8_t> bytes) {
  return Update(0, bytes.data(), bytes.size());
}

std::uint32_t CRC32::GetCrc32(std::string_view bytes) {
  return Update(0, bytes.data(), bytes.size());
}

std::uint32_t CRC32::GetCrc32(std::istream& in) {
  std::vector<char> block(kStreamBlock);
  std::uint32_t crc = 0;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    std::streamsize got = in.gcount();
    if (got <= 0) break;
    crc = Update(crc, block.data(), static_cast<std::size_t>(got));
  }
  return crc;
}

}  // namespace corvane
