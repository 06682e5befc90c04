// base64.h: standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) for the save backup.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

std::string EncodeBase64(std::span<const std::uint8_t> bytes);
// Nothing when the text is not Base64: a character outside the alphabet, a length that is not a
// multiple of four once white space is dropped, or misplaced padding.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);

}  // namespace corvane
