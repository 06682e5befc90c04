// The web toolchain's to_chars stand-in must write exactly what std::to_chars writes: saves and
// dictionary keys made in a browser are read on the desktop and the other way round.
#include "engine/compat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Checks the engine's number formatting and parsing against the standard library, character for
// character. Real and Ours turn one value into text by the two routes, so a formatting test only
// compares strings, over chosen edge values and then seeded bit patterns. The parsing test gives
// both parsers the same text and compares error code, stopping point and value, first as double
// and then as float.
template <class T>
std::string Real(T v) {
  char b[64];
  auto r = std::to_chars(b, b + sizeof b, v);
  return std::string(b, r.ptr);
}

template <class T>
std::string Ours(T v) {
  char b[64];
  auto r =
      engine::compat_detail::ShortestFloat(b, b + sizeof b, double(v), std::is_same_v<T, float>);
  EXPECT_EQ(r.ec, std::errc{});
  return std::string(b, r.ptr);
}

TEST(Compat, ShortestFloatMatchesStdToCharsOnEdgeValues) {
  // Without a format argument, to_chars takes the shorter notation, and fixed on a tie: 1200 stays
  // "1200" while 1e8 becomes "1e+08". Values on both sides of that choice are listed with zeros,
  // limits and infinities.
  const float floats[] = {0.f,
                          -0.f,
                          1.f,
                          0.1f,
                          1200.f,
                          1e8f,
                          123456.f,
                          1234567.f,
                          0.001f,
                          1e-5f,
                          3.5f,
                          -2.25f,
                          1e20f,
                          1e-20f,
                          16777216.f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          0.3f,
                          10.f,
                          100.f,
                          1e7f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (float f : floats) EXPECT_EQ(Ours(f), Real(f)) << Real(f);
  const double doubles[] = {
      0.1, 1e22,  1e23, 5e-324, 1.7976931348623157e308, 123456789012345680.0, 0.000123,
      2.5, -1e-7, 1e15, 1e16,   9007199254740993.0};
  for (double d : doubles) EXPECT_EQ(Ours(d), Real(d)) << Real(d);
  EXPECT_EQ(Ours(std::nan("")), Real(std::nan("")));
}

TEST(Compat, ShortestFloatMatchesStdToCharsOnSeededBitPatterns) {
  // The fixed seed makes a failing value come up again on the next run.
  std::mt19937_64 rng(20261224);
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    auto f = engine::BitCast<float>(std::uint32_t(rng()));
    auto d = engine::BitCast<double>(std::uint64_t(rng()));
    if (!std::isnan(f)) {
      ASSERT_EQ(Ours(f), Real(f));
      ++checked;
    }
    if (!std::isnan(d)) {
      ASSERT_EQ(Ours(d), Real(d));
    }
    // Values of everyday size, where fixed and scientific compete.
    float g = float(std::ldexp(double(rng() % 100000), int(rng() % 40) - 20));
    ASSERT_EQ(Ours(g), Real(g)) << Real(g);
  }
  // About 1 in 256 float bit patterns is a NaN, so some 78 of the 20000 are skipped; the bound
  // shows that the loop really compared values.
  EXPECT_GT(checked, 19000);
}

TEST(Compat, ShortestFloatReportsAShortBuffer) {
  // "0.125" needs five characters and the buffer has three, so the result must be the error with
  // ptr at the buffer's end, as std::to_chars reports it.
  char b[3];
  auto r = engine::compat_detail::ShortestFloat(b, b + sizeof b, 0.125, false);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, b + sizeof b);
}

}  // namespace

namespace {

TEST(Compat, ParseFloatMatchesStdFromChars) {
  const char* inputs[] = {
      "1.5",      "-0.25", "1e10", "1e400", "-1e400",       "1e-400", "nan", "inf", "-inf",
      "infinity", "+1",    " 1",   "0x10",  "-0x1p3",       "1.5abc", "",    "-",   ".5",
      "5.",       "1e",    "1e+",  "007",   "3.4028236e38", "abc",    "."};
  for (const char* in : inputs) {
    const char* end = in + std::strlen(in);
    // Both start at 42, and the values are compared only after a successful parse.
    double want = 42, got = 42;
    auto w = std::from_chars(in, end, want);
    auto g = engine::compat_detail::ParseFloat(in, end, &got, false);
    EXPECT_EQ(g.ec, w.ec) << '"' << in << '"';
    // The stopping point matters for partly valid text: "1.5abc" stops after three characters,
    // "0x10" after the first zero.
    EXPECT_EQ(g.ptr - in, w.ptr - in) << '"' << in << '"';
    if (w.ec == std::errc{} && !std::isnan(want)) {
      EXPECT_EQ(got, want) << '"' << in << '"';
    }
    float wantF = 42, gotF = 42;
    auto wf = std::from_chars(in, end, wantF);
    double d = 42;
    // ParseFloat writes a double even in float mode, so the flag has to apply float's range:
    // 3.4028236e38 fits a double but is out of range for a float.
    auto gf = engine::compat_detail::ParseFloat(in, end, &d, true);
    if (gf.ec == std::errc{}) gotF = float(d);
    EXPECT_EQ(gf.ec, wf.ec) << "float \"" << in << '"';
    if (wf.ec == std::errc{} && !std::isnan(wantF)) {
      EXPECT_EQ(gotF, wantF) << '"' << in << '"';
    }
  }
}

}  // namespace
