// scriptable_cvad_config.cpp: reading the configuration asset and the ad id text.
#include "framework/ads/scriptable_cvad_config.h"

#include <stdexcept>

#include "engine/json.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace corvane {
namespace {

std::string_view StripBom(std::string_view s) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  while (s.starts_with(kBom)) s.remove_prefix(kBom.size());
  while (s.ends_with(kBom)) s.remove_suffix(kBom.size());
  return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

template <class E>
void ReadEnum(const engine::Json& j, const char* name, E& out) {
  auto it = j.find(name);
  if (it == j.end()) return;
  if (!it->is_number_integer())
    throw std::runtime_error(std::string("member ") + name + " is not an integer");
  out = static_cast<E>(it->get<std::int32_t>());
}

// The ad id text as one flat JSON object of strings, members kept in text order. Malformed
// text throws; a value that is not an object gives nothing.
std::optional<std::vector<std::pair<std::string, std::string>>> ReadIdMap(std::string_view text) {
  engine::Json j = engine::Json::parse(StripBom(text));
  if (!j.is_object()) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& [k, v] : j.items()) {
    if (!v.is_string()) throw std::runtime_error("ad id " + k + " is not a string");
    out.emplace_back(k, v.get<std::string>());
  }
  return out;
}

}  // namespace

std::unique_ptr<ScriptableCVADConfig> ScriptableCVADConfig::FromJson(const std::string& text,
                                                                     std::string* error) {
  try {
    engine::Json j = engine::Json::parse(StripBom(text));
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    auto cfg = std::make_unique<ScriptableCVADConfig>();
    ReadEnum(j, "AndroidBannerPlatform", cfg->AndroidBannerPlatform);
    ReadEnum(j, "IOSBannerPlatform", cfg->IOSBannerPlatform);
    ReadEnum(j, "AndroidInstPlatform", cfg->AndroidInstPlatform);
    ReadEnum(j, "IOSInstPlatform", cfg->IOSInstPlatform);
    ReadEnum(j, "AndroidVideoPlatform", cfg->AndroidVideoPlatform);
    ReadEnum(j, "IOSVideoAdPlatform", cfg->IOSVideoAdPlatform);
    return cfg;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::unique_ptr<ScriptableCVADConfig> ScriptableCVADConfig::LoadAsset() {
  // Configuration assets sit at the top of the resources or beside the Android build's
  // configuration.
  auto text = engine::Resources::TryLoadText(kAssetName);
  if (!text) text = engine::Resources::TryLoadText(std::string("AndroidConfig/") + kAssetName);
  if (!text) return nullptr;
  std::string error;
  auto cfg = FromJson(*text, &error);
  if (!cfg)
    engine::Debug::LogError(std::string("Ad config ") + kAssetName + " is unreadable: " + error);
  return cfg;
}

void ScriptableCVADConfig::LoadConfigureJson() {
  auto text = engine::Resources::TryLoadText(kIdTextName);
  if (!text) return;
  try {
    if (auto ids = ReadIdMap(*text)) AdConfigureIDs = std::move(*ids);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
  }
}

std::optional<std::string> ScriptableCVADConfig::GetAdConfigureID(const std::string& key) const {
  for (const auto& [k, v] : AdConfigureIDs)
    if (EqualsIgnoreCase(k, key)) return v;
  return std::nullopt;
}

}  // namespace corvane
