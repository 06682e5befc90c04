// cvad_bridge_test.cpp: the vendor ad SDK plug-in and bridge, and the editor stub.
#include <gtest/gtest.h>

#include "framework/ads/corvane_ad_pc_stub.h"
#include "framework/ads/corvane_cvadsdk_android.h"
#include "framework/ads/cvad_sdk.h"
#include "tests/ads/ads_framework_fixture.h"

namespace {
using namespace corvane;
using services::ads_sdk::AdsTestControl;
using services::ads_sdk::HostBridge;

// Follows ad calls from the plug-in down to the vendor's HostBridge and the answers back up. An
// answer arrives as a message to the CVADHostMgr object, whose CVADSDK component runs the stored
// callbacks or the banner listener, so it usually takes a frame to show. Later fixtures switch the
// platform to cover the bridge where the Android class is absent, and the editor stub, which
// succeeds without touching an SDK.
class CvadBridgeTest : public adstest::AdsFrameworkTest {
 protected:
  CorvaneCVADSDKAndroid* Plugin() {
    // Platform 1 for all three kinds makes the selector hand out the vendor plug-in.
    Configure(1, 1, 1);
    auto* p = dynamic_cast<CorvaneCVADSDKAndroid*>(Selector()->GetBannerPlugin());
    EXPECT_NE(p, nullptr);
    return p;
  }
  // Plays the part of the vendor SDK by sending a message directly. The CVADHostMgr object must
  // already exist, through Init or CVADSDK::Instance().
  void Send(const std::string& method) {
    world().FindByName("CVADHostMgr")->SendMessage(method, "x");
  }
  int ok = 0, failed = 0;
  AdCallback onOk = [this] { ++ok; };
  AdCallback onFail = [this] { ++failed; };
};

TEST_F(CvadBridgeTest, BannerGravityReachesTheBridgeAs48OrElse87) {
  auto* p = Plugin();
  p->Init();
  // Only 48 passes through unchanged; other values such as 5 and 0 are sent as 87.
  struct Case {
    int gravity;
    std::int32_t sent;
  } cases[] = {{87, 87}, {48, 48}, {5, 87}, {0, 87}};
  for (const Case& c : cases) {
    p->SetBannerLayout(static_cast<CorvaneAdBannerGravity>(c.gravity), 320, 50);
    EXPECT_EQ(HostBridge::GetInstance().gravity(), c.sent) << c.gravity;
  }
  EXPECT_TRUE(HasLogStartingWith("[HostBridge]setBannerLayoutGravity 87"));
}

TEST_F(CvadBridgeTest, InitOnceAndTheFullScreenResultFlow) {
  auto* p = Plugin();
  p->Init();
  p->Init();
  EXPECT_EQ(CountLogs("[HostBridge]initialize"), 1);
  EXPECT_TRUE(CVADSDK::Initialized());
  // True although the load takes another second: availability does not reflect loading here, and a
  // video that is not ready is reported by the failure callback.
  EXPECT_TRUE(p->IsVideoAdAvaliable());
  Advance(kLoadSeconds);

  p->ShowInterstitial(onOk, onFail);
  Step();
  ASSERT_TRUE(AdsTestControl::PressClose());
  Step();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(CountLogs("onADCloseCallback"), 1);
  Send("onADCloseCallback");  // the callbacks are kept: a second close runs success again
  EXPECT_EQ(ok, 2);
  // The shown and completed messages leave both counters alone; success is reported by the close
  // message.
  Send("onShowSuccessCallback");
  Send("onADCompleteCallback");
  EXPECT_EQ(ok, 2);
  EXPECT_EQ(failed, 0);
  Send("onShowFailedCallback");
  EXPECT_EQ(failed, 1);

  p->ShowInterstitial(onOk, onFail);  // reloading after the close: not ready
  // No time has passed for the reload that began at the close, so the bridge answers with a
  // failure on this frame.
  Step();
  EXPECT_EQ(failed, 2);
}

TEST_F(CvadBridgeTest, MessagesWithoutStoredCallbacksOnlyLog) {
  // Creates the receiving object without any show, so no callbacks are stored when the messages
  // arrive.
  CVADSDK::Instance();
  Send("onShowFailedCallback");
  Send("onADCloseCallback");
  Send("onADClickCallback");
  EXPECT_EQ(CountLogs("onShowFailedCallback - failAction is null"), 1);
  EXPECT_EQ(CountLogs("onADClickCallback"), 1);
}

TEST_F(CvadBridgeTest, BannerMessagesReachTheBridgeListener) {
  struct Listener : ICVADSDKBannerCallback {
    std::vector<std::string> got;
    void onBannerLoaded(const std::string& s) override { got.push_back("loaded " + s); }
    void onBannerShow(const std::string& s) override { got.push_back("show " + s); }
    void onBannerClose(const std::string& s) override { got.push_back("close " + s); }
    void onBannerError(const std::string& s) override { got.push_back("error " + s); }
  } listener;
  auto* p = Plugin();
  p->Init();
  CVADSDK::Instance()->SetBannerListener(&listener);
  p->ShowBanner();
  Advance(kLoadSeconds);
  p->HideBanner();
  Step();
  EXPECT_EQ(listener.got, (std::vector<std::string>{"show banner", "close banner"}))
      << "the loaded message runs nothing";
  // Detached before the local listener goes out of scope, since the bridge object outlives it.
  CVADSDK::Instance()->SetBannerListener(nullptr);
}

TEST_F(CvadBridgeTest, ASecondBridgeObjectDestroysItself) {
  CVADSDK* first = CVADSDK::Instance();
  auto* other = engine::CreateObject("Other");
  other->AddComponent<CVADSDK>();
  // The reference turns false once its object is destroyed, so it can be tested where the raw
  // pointer no longer could.
  engine::Ref<engine::GameObject> otherRef(other);
  Step();
  EXPECT_FALSE(otherRef);
  EXPECT_EQ(CVADSDK::Instance(), first);
  // Destroying the object must also clear the stored instance, so that the next Instance() builds
  // a new one under the same name.
  engine::DestroyImmediate(first->gameObject());
  EXPECT_FALSE(CVADSDK::Initialized());
  EXPECT_NE(CVADSDK::Instance(), nullptr);
  EXPECT_EQ(CVADSDK::Instance()->gameObject()->name, "CVADHostMgr");
}

TEST_F(CvadBridgeTest, ThroughTheFacadeAVideoNeverShowsTheMissingVideoAlert) {
  Configure(1, 1, 1);
  Facade()->Init();
  // The plug-in calls a video available even while it loads, so the facade passes the show on and
  // does not raise its own alert.
  Facade()->ShowVideo(onOk, onFail);  // the bridge is still loading: it answers with a failure
  Step();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(world().FindByName("AndroidAlertDialog"), nullptr);
  Advance(kLoadSeconds);
  Facade()->ShowVideo(onOk, onFail);
  // Long enough for the video to finish before it is closed.
  Advance(6);
  AdsTestControl::PressClose();
  Step();
  EXPECT_EQ(ok, 1);
}

class DesktopBridgeTest : public CvadBridgeTest {
 protected:
  // Runs after the base constructor has chosen Android and before SetUp, so the world is built for
  // the desktop.
  DesktopBridgeTest() { platform_ = engine::RuntimePlatform::Desktop; }
};

TEST_F(DesktopBridgeTest, WithoutTheAndroidClassTheCallsLogOnceAndDoNothing) {
  auto* p = Plugin();
  p->Init();
  p->ShowBanner();
  p->ShowInterstitial(onOk, onFail);
  Advance(kLoadSeconds);
  int errors = 0;
  // Several calls reach for the missing class, but only the first may log an error.
  for (auto& l : logs) errors += l.rfind("[CVADSDK]", 0) == 0;
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(
      HasLogStartingWith("[CVADSDK]initialize failed (java.lang.ClassNotFoundException: "
                         "com.quarro.corvane_adsdk.cvadsdkhostbridge.HostBridge)"));
  EXPECT_FALSE(HostBridge::GetInstance().initialized());
  // A show that cannot reach the bridge runs neither the success nor the failure callback.
  EXPECT_EQ(ok + failed, 0);
}

class EditorStubTest : public adstest::AdsFrameworkTest {
 protected:
  EditorStubTest() { platform_ = engine::RuntimePlatform::Editor; }
};

TEST_F(EditorStubTest, FullScreenShowsSucceedBeforeReturningAndTheRestDoesNothing) {
  auto* stub = dynamic_cast<CorvaneAdPCStub*>(Selector()->GetInstPlugin());
  ASSERT_NE(stub, nullptr);
  int ok = 0, failed = 0;
  stub->ShowInterstitial([&] { ++ok; }, [&] { ++failed; });
  stub->ShowRewardAd([&] { ++ok; }, [&] { ++failed; });
  // No frame has run, so both successes must have been reported inside the calls.
  EXPECT_EQ(ok, 2);
  EXPECT_EQ(failed, 0);
  stub->ShowBanner();
  stub->HideBanner();
  Step();
  EXPECT_EQ(world().FindByName("AdsSdkOverlay"), nullptr) << "no SDK is touched";
  stub->Init();
  EXPECT_EQ(CountLogs("[CorvaneAdPCStub::Init] Init CorvaneAdPCStub"), 1);
}

}  // namespace
