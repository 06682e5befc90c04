// framework_utils.cpp: JSON helpers of the framework and the persistent random user id.
#include "framework/core/framework_utils.h"

#include <array>
#include <cstdio>
#include <random>

#include "engine/application.h"
#include "engine/compat.h"
#include "engine/log.h"
#include "engine/prefs.h"

namespace corvane {
namespace json {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view StripBom(std::string_view text) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  while (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  while (text.size() >= kBom.size() && text.substr(text.size() - kBom.size()) == kBom)
    text.remove_suffix(kBom.size());
  return text;
}

void ThrowNumber(const OJson& j, const char* why) {
  throw nlohmann::json::type_error::create(302, std::string(why) + ": " + j.dump(), &j);
}

OJson FloatValue(float f) {
  // The shortest text that reads back as this float, taken as the double it spells, so the
  // writer prints that same short text.
  std::array<char, 64> buf{};
  auto [end, ec] = engine::ToChars(buf.data(), buf.data() + buf.size(), f);
  if (ec != std::errc()) return OJson(static_cast<double>(f));
  *end = '\0';
  return OJson(std::strtod(buf.data(), nullptr));
}

}  // namespace json

bool FrameworkUtils::ParseValue(std::string_view text, OJson& out) {
  text = json::StripBom(text);
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return false;
  out = engine::ParseJson(text);
  return true;
}

std::string FrameworkUtils::GetRandomUserId() {
  std::string prefix = "player";
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::IPhone:
      prefix = "ios";
      break;
    case engine::RuntimePlatform::Android:
      prefix = "android";
      break;
    default:
      break;
  }
  std::string stored = engine::PlayerPrefs::GetString("player-uuid", "");
  if (!stored.empty()) {
    engine::Debug::Log(stored);
    return stored;
  }
  // A version-4 GUID from the OS entropy source: ids must differ between devices, so the
  // game's seeded generator is the wrong source here.
  std::random_device rd;
  std::array<unsigned char, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    unsigned int r = rd();
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<unsigned char>(r >> (8 * k));
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::string id = prefix;
  char hex[3];
  for (unsigned char b : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", b);
    id += hex;
  }
  engine::PlayerPrefs::SetString("player-uuid", id);
  engine::PlayerPrefs::Save();
  return id;
}

}  // namespace corvane
