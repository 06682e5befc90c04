// picture_fuzz.cpp: DecodeImage on arbitrary bytes. Oracle: a decoded picture is within the
// size limits, holds exactly its pixels, and survives a PNG round trip unchanged.
#include <cstdint>
#include <span>
#include <string>

#include "engine/image.h"
#include "fuzz/fuzz_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::FuzzContext();
  std::string err;
  const engine::ImageData img = engine::DecodeImage(std::span(data, size), &err);
  if (img.width == 0) {
    if (err.empty() || !img.rgba.empty()) __builtin_trap();
    return 0;
  }
  if (img.width < 0 || img.height <= 0 || img.width > 16384 || img.height > 16384 ||
      img.rgba.size() != std::size_t(img.width) * std::size_t(img.height) * 4)
    __builtin_trap();
  if (std::size_t(img.width) * std::size_t(img.height) > 1u << 20) return 0;  // keep runs quick
  const engine::ImageData back = engine::DecodeImage(engine::EncodePng(img), &err);
  if (back.width != img.width || back.height != img.height || back.rgba != img.rgba)
    __builtin_trap();
  return 0;
}
