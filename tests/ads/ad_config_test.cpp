// ad_config_test.cpp: the configuration asset's fields and the ad id lookup.
#include <gtest/gtest.h>

#include "framework/ads/scriptable_cvad_config.h"
#include "tests/ads/ads_framework_fixture.h"

namespace {
using namespace corvane;

// Checks how the ad configuration is read from JSON and how ad ids are looked up. Text goes in
// either directly through FromJson or as files in the fixture's asset folder, and the results come
// back as fields, optional ids and log lines. A bad configuration yields no object, while a bad id
// text leaves the earlier ids in place.
class AdConfigTest : public adstest::AdsFrameworkTest {};

TEST_F(AdConfigTest, TheAssetStoresTheEnumerationsIntegersAndMissingFieldsKeepTheDefaults) {
  // The text starts with a UTF-8 byte order mark, which must not break parsing, and the unknown
  // key "Other" is ignored.
  auto cfg = ScriptableCVADConfig::FromJson(
      "\xEF\xBB\xBF{\"AndroidBannerPlatform\": 3, \"IOSVideoAdPlatform\": 0, \"Other\": 1}");
  ASSERT_TRUE(cfg);
  EXPECT_EQ(cfg->AndroidBannerPlatform, E_AndroidAdPlatform::GOOGLE_ADMOB);
  EXPECT_EQ(cfg->IOSVideoAdPlatform, E_IOSAdPlatform::NONE);
  // These four keys are absent from the text, so the values come from the defaults, which differ
  // between Android and iOS.
  EXPECT_EQ(cfg->AndroidInstPlatform, E_AndroidAdPlatform::CVADSDK);
  EXPECT_EQ(cfg->AndroidVideoPlatform, E_AndroidAdPlatform::CVADSDK);
  EXPECT_EQ(cfg->IOSBannerPlatform, E_IOSAdPlatform::GOOGLE_ADMOB);
  EXPECT_EQ(cfg->IOSInstPlatform, E_IOSAdPlatform::GOOGLE_ADMOB);

  std::string error;
  // A quoted number is rejected, not converted, and the error names the offending key.
  EXPECT_FALSE(ScriptableCVADConfig::FromJson(R"({"AndroidBannerPlatform": "3"})", &error));
  EXPECT_NE(error.find("AndroidBannerPlatform"), std::string::npos);
  EXPECT_FALSE(ScriptableCVADConfig::FromJson("[3]"));

  WriteAsset("AndroidConfig/CVAdConfigData.json", "{broken");
  EXPECT_FALSE(ScriptableCVADConfig::LoadAsset());
  EXPECT_TRUE(HasLogStartingWith("Ad config CVAdConfigData is unreadable: "));
}

TEST_F(AdConfigTest, IdsAreLookedUpIgnoringCaseFirstKeyInTextOrder) {
  WriteAsset("AndroidConfig/CVADLocalData.json",
             R"({"Admob.AppId": "first", "admob.appid": "second", "admob.banner": ""})");
  ScriptableCVADConfig cfg;
  cfg.LoadConfigureJson();
  EXPECT_EQ(cfg.GetAdConfigureID("ADMOB.APPID"), "first");
  // The first entry wins even though the second key matches this spelling exactly.
  EXPECT_EQ(cfg.GetAdConfigureID("admob.appid"), "first");
  // A key with an empty value is found and gives "", whereas an absent key gives nullopt.
  EXPECT_EQ(cfg.GetAdConfigureID("admob.banner"), "");
  EXPECT_EQ(cfg.GetAdConfigureID("admob.inst"), std::nullopt);
}

TEST_F(AdConfigTest, AMissingOrUnreadableIdTextKeepsTheMapItHad) {
  ScriptableCVADConfig cfg;
  cfg.LoadConfigureJson();  // no text at all
  EXPECT_TRUE(cfg.adConfigureIDs().items.empty());
  WriteAsset("AndroidConfig/CVADLocalData.json", R"({"admob.appid": "app"})");
  cfg.LoadConfigureJson();
  for (const char* text : {"{\"admob.appid\": ", "null", "[\"a\"]", R"({"admob.appid": 7})"}) {
    // Clearing in each round means the count after the loop covers the last text alone, the one
    // with the number 7.
    logs.clear();
    WriteAsset("AndroidConfig/CVADLocalData.json", text);
    cfg.LoadConfigureJson();
    EXPECT_EQ(cfg.GetAdConfigureID("admob.appid"), "app") << text;
  }
  EXPECT_EQ(logs.size(), 1u) << "a value that is not a string is an error too";
}

}  // namespace
