// corvane_ad_pc_stub.cpp: the inert plug-in's three operations with an effect.
#include "framework/ads/corvane_ad_pc_stub.h"

#include "engine/log.h"

namespace corvane {

void CorvaneAdPCStub::Init() {
  engine::Debug::LogWarning("[CorvaneAdPCStub::Init] Init CorvaneAdPCStub");
}

void CorvaneAdPCStub::ShowRewardAd(AdCallback successCallback, AdCallback /*failCallback*/) {
  RunCallback(successCallback);
}

void CorvaneAdPCStub::ShowInterstitial(AdCallback successCallback, AdCallback /*failCallback*/) {
  RunCallback(successCallback);
}

}  // namespace corvane
