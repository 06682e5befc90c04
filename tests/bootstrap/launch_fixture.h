// launch_fixture.h: app launches as fresh worlds on one data directory, with the promotion
// server on loopback, recording what each launch asked of it and logged.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/bootstrap_objects.h"
#include "engine/application.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "framework/ads/corvane_ad_mgr.h"
#include "framework/ads/game_ad_manager.h"
#include "framework/core/corvane_app_rate.h"
#include "framework/core/corvane_system.h"
#include "framework/core/game_consts.h"
#include "framework/core/velto_rec.h"
#include "framework/persistence/xplayer_prefs.h"
#include "framework/promo/velto_ad_adc.h"
#include "services/ads_sdk/host_bridge.h"
#include "services/ads_sdk/mobile_ads.h"
#include "services/android/java_bridge.h"
#include "services/http/http_client.h"
#include "tests/http/poll_util.h"
#include "tests/support/http_test_server.h"

namespace boottest {

using engine::RuntimePlatform;

class LaunchTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60.0;

  static std::string AssetsDir() {
    if (const char* e = std::getenv("DESKPICK_ASSETS")) return e;
    return DESKPICK_SOURCE_ASSETS;
  }

  void SetUp() override {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("deskpick-boot-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    server_.server().Get("/ads/", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      targets_.push_back(req.target);
      res.set_content("{}", "application/json");
    });
    server_.Start();
  }
  void TearDown() override {
    EndLaunch();
    corvane::VeltoAdAdc::SetHttpClient(nullptr);  // the fixture's client goes before the context
    ResetProcess();
    std::filesystem::remove_all(dataDir_);
  }

  // What a new process starts from: no framework state, no SDK state, no pending requests.
  static void ResetProcess() { engine::Context::Current().RestartUpperLayers(); }

  // A world with the engine and preferences up, and no scene yet.
  void Open(RuntimePlatform platform, bool online) {
    EndLaunch();
    ResetProcess();
    engine::Application::Config cfg;
    cfg.platform = platform;
    cfg.online = online;
    cfg.dataDir = dataDir_.string();
    cfg.assetsDir = AssetsDir();
    engine::Application::Configure(cfg);
    engine::Resources::SetRoot(cfg.assetsDir);
    engine::Resources::SetFrameworkRoot(DESKPICK_FRAMEWORK_RESOURCES);
    client_ = std::make_unique<services::http::Client>();
    corvane::VeltoAdAdc::SetHttpClient(client_.get());
    corvane::VeltoAdAdc::SetPromoBase(server_.base());
    world_ = std::make_unique<engine::World>();
    engine::Random::InitState(1234);
    engine::PlayerPrefs::Open(dataDir_.string());
    world_->RegisterScene("Boot", [] { app::AddBootstrapObjects(); });
    world_->RegisterScene("Other", [] {});
    {
      std::lock_guard<std::mutex> lock(mutex_);
      firstTarget_ = targets_.size();
    }
    log_ = std::make_unique<httptest::LogCapture>();
  }

  // One launch: the first scene holds the bootstrap object.
  void Launch(RuntimePlatform platform, bool online = true) {
    Open(platform, online);
    world_->LoadScene("Boot");
  }
  // A launch that runs past the counter's wait and delivers the requests it made.
  void FullLaunch(RuntimePlatform platform, bool online = true) {
    Launch(platform, online);
    Advance(2.2);
    Drain();
  }

  void EndLaunch() {
    if (!world_) return;
    log_.reset();
    client_->Shutdown();
    world_.reset();
    engine::PlayerPrefs::Close();
  }

  // Stores a launch count as an earlier app version would have left it.
  void SeedCount(RuntimePlatform platform, int value) {
    Open(platform, true);
    corvane::XPlayerPrefs::SetInt(corvane::VeltoRec::kLaunchKey, value);
    corvane::XPlayerPrefs::Save();
    EndLaunch();
  }
  // The stored count as a later launch reads it (0 when absent).
  int StoredCount(RuntimePlatform platform) {
    Open(platform, true);
    const int n = corvane::XPlayerPrefs::GetInt(corvane::VeltoRec::kLaunchKey, 0);
    EndLaunch();
    return n;
  }

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world_->Frame(kDt);
  }
  void Advance(double seconds) {
    const double end = world_->unscaledTime + seconds - 1e-9;
    while (world_->unscaledTime < end) world_->Frame(kDt);
  }
  // Delivers every request in flight without running frames.
  void Drain() {
    ASSERT_TRUE(httptest::PollUntil(*client_, [this] { return client_->Pending() == 0; }));
  }

  // Panel list requests of this launch (the ad feed has no panel version member).
  std::vector<std::string> PanelRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (std::size_t i = firstTarget_; i < targets_.size(); ++i)
      if (targets_[i].find("&v=2&") != std::string::npos) out.push_back(targets_[i]);
    return out;
  }

  int Logged(engine::LogType type, const std::string& text) const {
    return log_->Count(type, text);
  }
  int Info(const std::string& text) const { return Logged(engine::LogType::Log, text); }
  int Warnings(const std::string& text) const { return Logged(engine::LogType::Warning, text); }
  // Lines of this launch starting with prefix, in order.
  std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : log_->lines)
      if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
    return out;
  }

  engine::World& world() { return *world_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }

  std::filesystem::path dataDir_;
  testsupport::HttpTestServer server_;
  std::unique_ptr<services::http::Client> client_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<httptest::LogCapture> log_;

 private:
  std::mutex mutex_;
  std::vector<std::string> targets_;
  std::size_t firstTarget_ = 0;
};

}  // namespace boottest
