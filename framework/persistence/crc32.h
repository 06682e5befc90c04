// crc32.h: the zlib/PNG CRC-32 that guards the save file, whole-buffer and 8192-byte stream forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <string_view>

namespace corvane {

class CRC32 {
 public:
  static constexpr std::size_t kStreamBlock = 8192;

  static std::uint32_t GetCrc32(std::span<const std::uint8_t> bytes);
  static std::uint32_t GetCrc32(std::string_view bytes);
  // Reads the stream to its end in blocks of kStreamBlock bytes.
  static std::uint32_t GetCrc32(std::istream& in);

  // Running form: start from 0 and feed pieces in order; the result after the last piece equals
  // GetCrc32 of their concatenation.
  static std::uint32_t Update(std::uint32_t crc, const void* data, std::size_t n);
};

}  // namespace corvane
