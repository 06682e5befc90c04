// zlib_reference.h: zlib's crc32 as the reference checksum, taken from the system library at
// run time so that the test binary needs no extra link dependency.
#pragma once

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace persisttest {

inline std::uint32_t ZlibCrc32(const void* data, std::size_t n) {
  using Fn = unsigned long (*)(unsigned long, const unsigned char*, unsigned int);
  static Fn fn = [] {
    void* lib = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    Fn f = lib ? reinterpret_cast<Fn>(dlsym(lib, "crc32")) : nullptr;
    if (!f) {
      std::fprintf(stderr, "zlib_reference: libz.so.1 with crc32 not found\n");
      std::abort();
    }
    return f;
  }();
  return static_cast<std::uint32_t>(
      fn(0, static_cast<const unsigned char*>(data), static_cast<unsigned int>(n)));
}

}  // namespace persisttest
