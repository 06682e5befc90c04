// scriptable_cvad_config.h: the ad configuration asset (which network serves each ad kind)
// and the ad unit ids read from the ad id text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/ads/corvane_ad_template.h"

namespace corvane {

// The ad ids in the order of the text; read by the framework JSON reader as a map.
struct AdIdMap {
  using key_type = std::string;
  using mapped_type = std::string;
  std::vector<std::pair<std::string, std::string>> items;

  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  void clear() { items.clear(); }
  // A key written twice keeps its first place and takes the later value.
  void insert_or_assign(std::string key, std::string value);
};

// The ad configuration asset: which network serves each kind, and the unit ids.
class ScriptableCVADConfig {
 public:
  static constexpr const char* kAssetName = "CVAdConfigData";
  static constexpr const char* kIdTextName = "AndroidConfig/CVADLocalData";

  static constexpr const char* TAG_ADMOB = "admob";
  static constexpr const char* TAG_MOBGI = "mobgi";
  static constexpr const char* TAG_INMOBI = "inmobi";
  static constexpr const char* TAG_TAPDB = "tapdb";
  static constexpr const char* TAG_CVAD = "cvad";
  static constexpr const char* APPID_SUFFIX = ".appid";
  static constexpr const char* BANNER_SUFFIX = ".banner";
  static constexpr const char* INST_SUFFIX = ".inst";
  static constexpr const char* VIDEO_SUFFIX = ".video";
  static constexpr const char* VERSION_SUFFIX = ".version";
  static constexpr const char* CHANNEL_SUFFIX = ".channel";

  // Authored with the asset; only the Android fields decide (on every device platform).
  E_AndroidAdPlatform AndroidBannerPlatform = E_AndroidAdPlatform::CVADSDK;
  E_IOSAdPlatform IOSBannerPlatform = E_IOSAdPlatform::GOOGLE_ADMOB;
  E_AndroidAdPlatform AndroidInstPlatform = E_AndroidAdPlatform::CVADSDK;
  E_IOSAdPlatform IOSInstPlatform = E_IOSAdPlatform::GOOGLE_ADMOB;
  E_AndroidAdPlatform AndroidVideoPlatform = E_AndroidAdPlatform::CVADSDK;
  E_IOSAdPlatform IOSVideoAdPlatform = E_IOSAdPlatform::MOBGI;

  // The asset from its JSON text: members named as the fields, holding the enumerations'
  // integers; missing members keep the class defaults. Empty (with *error set) if unreadable.
  static std::unique_ptr<ScriptableCVADConfig> FromJson(const std::string& text,
                                                        std::string* error = nullptr);
  // The asset "CVAdConfigData" among the resources, or none (an unreadable one is logged).
  static std::unique_ptr<ScriptableCVADConfig> LoadAsset();
  // Whether the last LoadAsset() found the asset but could not read it. Such an asset is
  // reported once (until its text changes), not at every look-up.
  static bool AssetBroken();

  // Reads the ad id text into the id map; a missing or unreadable text keeps the map.
  void LoadConfigureJson();
  // The value of the first key, in text order, that equals `key` ignoring letter case.
  std::optional<std::string> GetAdConfigureID(const std::string& key) const;

  const AdIdMap& adConfigureIDs() const { return AdConfigureIDs; }

 private:
  AdIdMap AdConfigureIDs;
};

}  // namespace corvane
