// ads_framework_fixture.h: the ad framework on fresh SDK stand-ins, with its own asset folder
// for the configuration and a promotion server that tests answer from.
#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "engine/application.h"
#include "engine/resources.h"
#include "framework/ads/corvane_ad_mgr.h"
#include "framework/ads/game_ad_manager.h"
#include "framework/promo/velto_ad_adc.h"
#include "services/http/http_client.h"
#include "tests/ads/ads_sdk_fixture.h"
#include "tests/support/http_test_server.h"

namespace adstest {

// Shipped-style configuration texts.
inline std::string ConfigJson(int banner, int inst, int video) {
  return "{\"AndroidBannerPlatform\": " + std::to_string(banner) +
         ", \"AndroidInstPlatform\": " + std::to_string(inst) +
         ", \"AndroidVideoPlatform\": " + std::to_string(video) + "}";
}
inline const char* kAdmobIds =
    R"({"admob.appid": "app", "admob.banner": "banner", "admob.inst": "inst", "admob.video": "video"})";

class AdsFrameworkTest : public AdsSdkTest {
 protected:
  AdsFrameworkTest() { platform_ = engine::RuntimePlatform::Android; }

  void SetUp() override {
    AdsSdkTest::SetUp();
    assets_ = dataDir() / "assets";
    std::filesystem::create_directories(assets_ / "AndroidConfig");
    engine::Resources::SetRoot(assets_.string());
    engine::Resources::SetFrameworkRoot("");  // these files alone
    // Feed requests go to a loopback server this test answers from; the client is polled
    // only by tests that wait for the feed.
    auto& s = server_.server();
    s.Get("/ads/", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      res.set_content(feed_, "application/json");
    });
    server_.Start();
    corvane::VeltoAdAdc::SetHttpClient(&client_);
    corvane::VeltoAdAdc::SetPromoBase(server_.base());
  }
  void TearDown() override {
    corvane::VeltoAdAdc::SetHttpClient(nullptr);  // the fixture's client goes before the context
    AdsSdkTest::TearDown();
  }

  void WriteAsset(const std::string& name, const std::string& text) {
    std::ofstream(assets_ / name, std::ios::binary) << text;
  }
  // The configuration asset and the ad id text of a build.
  void Configure(int banner, int inst, int video, const std::string& ids = kAdmobIds) {
    WriteAsset("AndroidConfig/CVAdConfigData.json", ConfigJson(banner, inst, video));
    WriteAsset("AndroidConfig/CVADLocalData.json", ids);
  }
  void ServeFeed(std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    feed_ = std::move(body);
  }
  // Frames until the feed request has been answered (bounded by iterations).
  bool WaitForFeed() {
    for (int i = 0; i < 20000 && client_.Pending() > 0; ++i) {
      client_.Poll();
      Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return client_.Pending() == 0;
  }

  corvane::GameAdManager* Facade() { return corvane::GameAdManager::Instance(); }
  corvane::CorvaneAdMgr* Selector() { return corvane::CorvaneAdMgr::Instance(); }

  std::filesystem::path assets_;
  services::http::Client client_;
  testsupport::HttpTestServer server_;
  std::mutex mutex_;
  std::string feed_ = "{}";
};

}  // namespace adstest
