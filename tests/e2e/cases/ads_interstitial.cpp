// ads_interstitial.cpp: the pacing count, the creative on screen (android) and the ad lines of
// the log in the order the facade, the plug-ins and the SDK write them.
#include "tests/e2e/harness/cases.h"
#include "tests/e2e/harness/check.h"
#include "tests/e2e/harness/playthrough.h"

namespace {

// Checks that an interstitial comes up when the pacing count is due, and that the ad lines reach
// the log in order. CountNum reads the counter out of the AdMobManager component in a dump, and
// the case compares its value before and after the ad. The rest depends on the profile: android
// must show the creative and log the SDK's lines, while the others must have no SDK overlay and
// log the stub's lines.
int CountNum(const e2e::Dump& d) {
  return d.Component("AdMobManager", "AdMobManager").at("countNum").get<int>();
}

}  // namespace

E2E_CASE(ads_interstitial) {
  using e2e::ExpectEq;
  ExpectEq(run.Load("run2.json").AnimatorState(e2e::kGamePanel), std::string("cm_result"),
           "second run's ending");
  // The count stands at 4 just before the ad and is back at 0 after it. Both checks come ahead of
  // the profile branch, so the pacing has to work the same without a real SDK.
  ExpectEq(CountNum(run.Load("before.json")), 4, "interstitial count before the threshold");
  const e2e::Dump shown = run.Load("interstitial.json");
  ExpectEq(CountNum(shown), 0, "interstitial count after showing");

  const auto log = run.Log();
  if (run.android()) {
    e2e::Expect(shown.Active(e2e::kInterstitial), "interstitial creative not on screen");
    e2e::Expect(!run.Load("before.json").Has(e2e::kInterstitial),
                "an interstitial before the threshold");
    // Shared by the load, loaded and shown lines, so all three must name the same ad unit.
    const std::string unit = "ca-app-pub-3940256099942544/1033173712";
    e2e::ExpectInOrder(
        log,
        {"info\tGameAdManager init", "info\tCorvaneAdmobAd::Init()",
         "info\t[MobileAdsSdk]initialize, app id ca-app-pub-3940256099942544~3347511713",
         "info\t[CorvaneAdMgr]ENABLE_AD_TEST is disabled",
         "info\t[CorvaneAdMgr]ENABLE_AD_LOG is disabled", "info\tGameAdManager RequestAds",
         "info\t[HostBridge]setBannerLayoutGravity 87",
         "info\t[MobileAdsSdk]interstitial load " + unit,
         "info\t[MobileAdsSdk]interstitial loaded " + unit,
         "info\t[Admob]HandleOnInstAdLoaded event received", "info\t[GameAdManager]Show Banner ad",
         "info\t[HostBridge]banner shown at the bottom", "info\tShow Interstitial ad",
         "info\tCorvaneAdmobAds: show inst ad True",
         "info\t[MobileAdsSdk]interstitial shown " + unit,
         "info\t[Admob]HandleOnInstAdOpened event received"},
        "ad lines");
  } else {
    e2e::Expect(!shown.Has("AdsSdkOverlay"), "an ad SDK outside the device");
    // The list ends at the facade's own "Show Interstitial ad", as no SDK is there to report
    // loading or showing.
    e2e::ExpectInOrder(
        log,
        {"info\tGameAdManager init", "warning\t[CorvaneAdPCStub::Init] Init CorvaneAdPCStub",
         "info\t[CorvaneAdMgr]ENABLE_AD_TEST is disabled", "info\tGameAdManager RequestAds",
         "info\t[GameAdManager]Show Banner ad", "info\tShow Interstitial ad"},
        "ad lines");
  }
}
