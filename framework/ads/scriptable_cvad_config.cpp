// scriptable_cvad_config.cpp: reading the configuration asset and the ad id text.
#include "framework/ads/scriptable_cvad_config.h"

#include <stdexcept>

#include "engine/context.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "framework/core/framework_utils.h"
#include "framework/stores.h"

namespace corvane {
namespace {

// An absent member leaves `out` as it was, so the default of the class stands; a member that is
// present but not an integer, null included, throws and makes the whole read fail.
template <class E>
void ReadEnum(const engine::Json& j, const char* name, E& out) {
  auto it = j.find(name);
  if (it == j.end()) return;
  if (!it->is_number_integer())
    throw std::runtime_error(std::string("member ") + name + " is not an integer");
  out = static_cast<E>(it->get<std::int32_t>());
}

}  // namespace

// Keys are compared exactly here, while GetAdConfigureID ignores case: "a.inst" and "A.inst" stay
// two entries, and a look-up finds whichever came first in the text.
void AdIdMap::insert_or_assign(std::string key, std::string value) {
  for (auto& [k, v] : items)
    if (k == key) {
      v = std::move(value);
      return;
    }
  items.emplace_back(std::move(key), std::move(value));
}

std::unique_ptr<ScriptableCVADConfig> ScriptableCVADConfig::FromJson(const std::string& text,
                                                                     std::string* error) {
  try {
    engine::Json j = engine::ParseJson(json::StripBom(text));
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    // Filled locally and returned only when every member was read, so an error in a later one
    // drops the object instead of handing out half a configuration.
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

namespace {

// The unreadable asset last reported, so that every look-up does not report it again.
struct BrokenAsset {
  bool now = false;
  // Needed beside `text`, which starts empty: without it an unreadable empty asset would look
  // already reported.
  bool reported = false;
  std::string text;
};

}  // namespace

std::unique_ptr<ScriptableCVADConfig> ScriptableCVADConfig::LoadAsset() {
  // Configuration assets sit at the top of the resources or beside the Android build's
  // configuration.
  auto text = engine::Resources::TryLoadText(kAssetName);
  if (!text) text = engine::Resources::TryLoadText(std::string("AndroidConfig/") + kAssetName);
  BrokenAsset& broken = engine::PerRun<BrokenAsset>();
  // Cleared before the early return, so an asset that is no longer found does not keep counting as
  // broken.
  broken.now = false;
  if (!text) return nullptr;
  std::string error;
  auto cfg = FromJson(*text, &error);
  if (!cfg) {
    broken.now = true;
    // Loading bad text A twice and then bad text B logs two errors, one for each text. A good load
    // in between does not reset this.
    if (!broken.reported || broken.text != *text)
      engine::Debug::LogError(std::string("Ad config ") + kAssetName + " is unreadable: " + error);
    broken.reported = true;
    broken.text = *text;
  }
  return cfg;
}

bool ScriptableCVADConfig::AssetBroken() {
  return engine::PerRun<BrokenAsset>().now;
}

void ScriptableCVADConfig::LoadConfigureJson() {
  auto text = engine::Resources::TryLoadText(kIdTextName);
  if (!text) return;
  try {
    // Parsed into a separate map that replaces the old one whole; a throw or an empty result
    // leaves the current ids in place.
    if (auto ids = FrameworkUtils::JsonDeserialize<AdIdMap>(*text))
      AdConfigureIDs = std::move(*ids);
  } catch (const std::exception& e) {
    engine::Debug::LogError(e.what());
  }
}

std::optional<std::string> ScriptableCVADConfig::GetAdConfigureID(const std::string& key) const {
  for (const auto& [k, v] : AdConfigureIDs)
    if (json::EqualsIgnoreCase(k, key)) return v;
  return std::nullopt;
}

}  // namespace corvane

// Defined in this file because BrokenAsset sits in an unnamed namespace and cannot be named
// elsewhere.
void corvane::stores::AdConfigAsset(engine::Context& c) {
  c.Make<corvane::BrokenAsset>();
}
