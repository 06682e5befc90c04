// host_bridge.h: stand-in for the maker's ad SDK bridge class
// "com.quarro.corvane_adsdk.cvadsdkhostbridge.HostBridge": it loads its own test adverts,
// draws them on the SDK overlay and answers by messages to the scene object "CVADHostMgr".
#pragma once

#include <cstdint>
#include <string>

#include "engine/handle.h"
#include "engine/object.h"
#include "services/ads_sdk/sdk_loop.h"

namespace services::ads_sdk {

class HostBridge {
 public:
  static constexpr const char* kClassName = "com.quarro.corvane_adsdk.cvadsdkhostbridge.HostBridge";
  static constexpr const char* kReceiver = "CVADHostMgr";
  static constexpr double kRetrySeconds = 5;

  HostBridge() = default;  // public, as the Java side requires; the instance itself is unused
  static HostBridge& GetInstance();

  // The eight instance methods the game side calls.
  void initialize();
  void enableDebugOutput();
  void showInterstitialAd();
  void showVideoAd();
  void showTestPanel();
  void setBannerLayoutGravity(std::int32_t gravity);  // Android gravity bits: 48 top, 87 bottom
  void showBannerAd();
  void hideBannerAd();

  // Calls an instance method by its Java name; false for an unknown name or arguments.
  bool Call(const std::string& method, const std::string& intArg = {});

  bool initialized() const { return initialized_; }
  bool interstitialReady() const { return inst_ == Slot::Ready; }
  bool videoReady() const { return video_ == Slot::Ready; }
  bool bannerTop() const { return top_; }
  bool bannerVisible() const { return banner_.get() != nullptr; }
  std::int32_t gravity() const { return gravity_; }

 private:
  enum class Slot { Empty, Loading, Ready, Showing };
  void Load(Slot& slot, const char* what);
  void Send(const std::string& method, const std::string& arg);
  void CloseFullScreen(bool video);
  void VideoTick(std::uint64_t session);

  bool initialized_ = false;
  bool debug_ = false;
  Slot inst_ = Slot::Empty;
  Slot video_ = Slot::Empty;
  std::int32_t gravity_ = 87;
  bool top_ = false;
  bool bannerLoading_ = false;
  int videoLeft_ = 0;
  std::uint64_t session_ = 0;
  std::uint64_t generation_ = 0;
  engine::Ref<engine::GameObject> banner_;
  engine::Ref<engine::GameObject> fullScreen_;
};

}  // namespace services::ads_sdk
