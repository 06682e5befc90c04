// framework_start.cpp: the framework's start and stop around an app run.
#include "framework/core/framework_start.h"

#include "engine/world.h"
#include "framework/promo/velto_ad_adc.h"
#include "framework/promo/webview_debug_hook.h"
#include "services/http/http_client.h"

namespace corvane {

void StartFramework(const FrameworkSettings& settings) {
  // Completions are delivered once a frame on the main loop.
  engine::World::Get().AddFrameHook([] { services::http::DefaultClient().Poll(); });
  // Timeouts in game time: real time in a played window, the fixed steps of a headless run.
  services::http::DefaultClient().SetClock([] { return engine::World::Get().unscaledTime; });
  // libcurl and its TLS chain load once the first frame is on screen (hooks run before a
  // frame is drawn, so frame 2's hook comes after frame 1 was presented).
  services::http::DefaultClient().HoldRequestsUntil(
      [] { return engine::World::Get().frameCount > 1; });
  if (!settings.promoBase.empty()) VeltoAdAdc::SetPromoBase(settings.promoBase);
  // Lets scripts open the promotion panel by `send CVWebviewDebug ...`.
  InstallWebviewDebugHook();
}

void StopFramework() {
  services::http::DefaultClient().Shutdown();
}

}  // namespace corvane
