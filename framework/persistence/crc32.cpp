// crc32.cpp: CRC-32 by libdeflate, whose folding code is as fast as any we would keep ourselves.
#include "framework/persistence/crc32.h"

#include <libdeflate.h>

#include <vector>

namespace corvane {

std::uint32_t CRC32::Update(std::uint32_t crc, const void* data, std::size_t n) {
  return libdeflate_crc32(crc, data, n);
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
