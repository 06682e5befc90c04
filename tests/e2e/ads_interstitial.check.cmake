# ads_interstitial.check.cmake: the pacing count, the creative on screen (android) and the ad
# lines of the log in the order the facade, the plug-ins and the SDK write them.
dump_value(state run2.json "Canvas/GamePanel" components Animator state)
expect_eq("${state}" "cm_result" "second run's ending")
dump_value(count before.json "AdMobManager" components AdMobManager countNum)
expect_eq("${count}" "4" "interstitial count before the threshold")
dump_value(count interstitial.json "AdMobManager" components AdMobManager countNum)
expect_eq("${count}" "0" "interstitial count after showing")

# Each line must follow the one before it somewhere later in the log.
function(expect_in_order)
  file(STRINGS ${WORK}/log.txt log)
  set(pos 0)
  list(LENGTH log total)
  foreach(want IN LISTS ARGN)
    set(found -1)
    while(pos LESS total)
      list(GET log ${pos} line)
      math(EXPR pos "${pos} + 1")
      string(FIND "${line}" "${want}" at)
      if(at EQUAL 0)
        set(found ${pos})
        break()
      endif()
    endwhile()
    if(found EQUAL -1)
      message(FATAL_ERROR "${name} (${PROFILE}): log lacks, in order: '${want}'")
    endif()
  endforeach()
endfunction()

if(PROFILE STREQUAL "android")
  dump_value(active interstitial.json "AdsSdkOverlay/AdMobInterstitial" active)
  expect_eq("${active}" "ON" "interstitial creative on screen")
  dump_object(before before.json "AdsSdkOverlay/AdMobInterstitial")
  expect_eq("${before}" "" "no interstitial before the threshold")
  set(unit "ca-app-pub-3940256099942544/1033173712")
  expect_in_order(
    "info\tGameAdManager init"
    "info\tCorvaneAdmobAd::Init()"
    "info\t[MobileAdsSdk]initialize, app id ca-app-pub-3940256099942544~3347511713"
    "info\t[CorvaneAdMgr]ENABLE_AD_TEST is disabled"
    "info\t[CorvaneAdMgr]ENABLE_AD_LOG is disabled"
    "info\tGameAdManager RequestAds"
    "info\t[HostBridge]setBannerLayoutGravity 87"
    "info\t[MobileAdsSdk]interstitial load ${unit}"
    "info\t[MobileAdsSdk]interstitial loaded ${unit}"
    "info\t[Admob]HandleOnInstAdLoaded event received"
    "info\t[GameAdManager]Show Banner ad"
    "info\t[HostBridge]banner shown at the bottom"
    "info\tShow Interstitial ad"
    "info\tCorvaneAdmobAds: show inst ad True"
    "info\t[MobileAdsSdk]interstitial shown ${unit}"
    "info\t[Admob]HandleOnInstAdOpened event received")
else()
  dump_object(overlay interstitial.json "AdsSdkOverlay")
  expect_eq("${overlay}" "" "no ad SDK outside the device")
  expect_in_order(
    "info\tGameAdManager init"
    "warning\t[CorvaneAdPCStub::Init] Init CorvaneAdPCStub"
    "info\t[CorvaneAdMgr]ENABLE_AD_TEST is disabled"
    "info\tGameAdManager RequestAds"
    "info\t[GameAdManager]Show Banner ad"
    "info\tShow Interstitial ad")
endif()
