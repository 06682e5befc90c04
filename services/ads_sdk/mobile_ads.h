// mobile_ads.h: stand-in for the mobile ads SDK of the AdMob network: initialisation, banner
// views, interstitials and the one rewarded-video object, with test creatives in the window.
// Loads take a short, seeded time and may fail; every event is raised on the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/object.h"
#include "services/ads_sdk/sdk_loop.h"
#include "services/ads_sdk/test_creatives.h"

namespace services::ads_sdk {

// A multicast event: handlers run in the order added.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  void operator+=(Handler h) { handlers_.push_back(std::move(h)); }
  void Clear() { handlers_.clear(); }
  std::size_t size() const { return handlers_.size(); }
  void Raise(Args... args) const {
    auto copy = handlers_;  // a handler may add handlers
    for (auto& h : copy)
      if (h) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

struct AdRequest {
  std::vector<std::string> keywords;
  bool testDevice = true;
  static AdRequest Default() { return {}; }
};

enum class AdPosition { Top, Bottom };

struct AdSize {
  enum class Kind { Standard, Smart, MediumRectangle };
  Kind kind = Kind::Standard;
  int width = 320;  // dp; 0 for the full width of a smart banner
  int height = 50;  // dp; 0 where the SDK picks it
  static AdSize Banner() { return {Kind::Standard, 320, 50}; }
  static AdSize SmartBanner() { return {Kind::Smart, 0, 0}; }
  static AdSize MediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

class MobileAds {
 public:
  static void Initialize(const std::string& appId);
  static const std::string& appId();
  static int initializeCount();
};

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;  // the user tapped the advert
  AdEvent<> OnAdClosed;   // the user came back from it

  // Loads a new advert; the banner shows itself once one has loaded.
  void LoadAd(const AdRequest& request);
  void Destroy();

  const std::string& adUnitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool destroyed() const { return destroyed_; }
  bool visible() const;
  int loadsRequested() const { return loads_; }
  engine::GameObject* creative() const { return creative_.get(); }

 private:
  BannerView(std::string unitId, AdSize size, AdPosition position);
  void Finish(std::uint64_t ticket, const LoadResult& r);
  void Open();
  void CloseLanding();

  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  bool destroyed_ = false;
  bool opened_ = false;
  int loads_ = 0;
  int shown_ = 0;
  std::uint64_t ticket_ = 0;
  SdkLoop::TimerId timer_ = 0;
  engine::Ref<engine::GameObject> creative_;
  engine::Ref<engine::GameObject> landing_;
  std::uint32_t serial_;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return state_ == State::Loaded; }
  // Shows the loaded advert full screen; without one it does nothing.
  void Show();
  void Destroy();

  const std::string& adUnitId() const { return unitId_; }
  bool destroyed() const { return state_ == State::Destroyed; }
  bool showing() const { return state_ == State::Showing; }

 private:
  enum class State { Idle, Loading, Loaded, Showing, Used, Destroyed };
  explicit InterstitialAd(std::string unitId);
  void Close();

  std::string unitId_;
  State state_ = State::Idle;
  SdkLoop::TimerId timer_ = 0;
  engine::Ref<engine::GameObject> creative_;
  std::uint32_t serial_;
};

// The SDK's single, process-wide rewarded-video object.
class RewardBasedVideoAd {
 public:
  static RewardBasedVideoAd& Instance();

  AdEvent<> OnAdLoaded;
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdRewarded;  // the countdown ran out
  AdEvent<> OnAdClosed;

  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded() const { return state_ == State::Loaded; }
  void Show();

  const std::string& adUnitId() const { return unitId_; }
  bool showing() const { return state_ == State::Showing; }
  int loadsRequested() const { return loads_; }
  static constexpr int kVideoSeconds = 5;

 private:
  enum class State { Idle, Loading, Loaded, Showing };
  RewardBasedVideoAd() = default;
  void Tick(std::uint64_t ticket);
  void Close();

  std::string unitId_;
  State state_ = State::Idle;
  int loads_ = 0;
  int remaining_ = 0;
  std::uint64_t ticket_ = 0;
  SdkLoop::TimerId timer_ = 0;
  engine::Ref<engine::GameObject> creative_;
};

// Test control over both ad SDK stand-ins.
class AdsTestControl {
 public:
  static void SetFailureRate(double rate) { SdkLoop::SetFailureRate(rate); }
  static void SetLoadDelay(double minS, double maxS) { SdkLoop::SetLoadDelay(minS, maxS); }
  static void NextLoadsSucceed(int count = 1) { SdkLoop::QueueLoads(LoadOutcome::Succeed, count); }
  static void NextLoadsFail(int count = 1, std::string message = "No fill") {
    SdkLoop::QueueLoads(LoadOutcome::Fail, count, std::move(message));
  }
  static void NextLoadsPending(int count = 1) { SdkLoop::QueueLoads(LoadOutcome::Pending, count); }
  static bool PressOpen() { return TestCreatives::PressOpen(); }
  static bool PressClose() { return TestCreatives::PressClose(); }
};

}  // namespace services::ads_sdk
