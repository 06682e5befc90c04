// compat.h: the few C++20 library pieces older standard libraries (the web toolchain's libc++
// 13) lack: <coroutine>, std::bit_cast and floating-point std::to_chars.
#pragma once

#include <charconv>
#include <cstring>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif

#include <bit>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define ENGINE_COMPAT_FLOAT_TO_CHARS 1
#endif

namespace engine {

template <class To, class From>
To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From> &&
                std::is_trivially_copyable_v<To>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
#endif
}

namespace compat_detail {
// Shortest text that reads back to the same value, laid out as std::to_chars does without a
// format: fixed or scientific, whichever is shorter (fixed on a tie). Built everywhere so the
// desktop tests can hold it against the real std::to_chars.
std::to_chars_result ShortestFloat(char* first, char* last, double v, bool isFloat);
// std::from_chars of a float or double (general format) by strtod/strtof.
std::from_chars_result ParseFloat(const char* first, const char* last, double* out, bool isFloat);
}  // namespace compat_detail

// std::to_chars for every arithmetic type, floating point included.
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
#if defined(ENGINE_COMPAT_FLOAT_TO_CHARS)
  if constexpr (std::is_floating_point_v<T>) {
    return compat_detail::ShortestFloat(first, last, double(value), std::is_same_v<T, float>);
  } else {
    return std::to_chars(first, last, value);
  }
#else
  return std::to_chars(first, last, value);
#endif
}

// std::from_chars for every arithmetic type, floating point included.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(ENGINE_COMPAT_FLOAT_TO_CHARS)
  if constexpr (std::is_floating_point_v<T>) {
    double d = 0;
    auto r = compat_detail::ParseFloat(first, last, &d, std::is_same_v<T, float>);
    if (r.ec == std::errc{}) value = T(d);
    return r;
  } else {
    return std::from_chars(first, last, value);
  }
#else
  return std::from_chars(first, last, value);
#endif
}

}  // namespace engine
