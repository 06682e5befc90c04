// platform_services.cpp: wires the HTTP client into the frame loop and applies --promo-base.
#include "app/platform_services.h"

#include "engine/world.h"
#include "framework/promo/velto_ad_adc.h"
#include "framework/promo/webview_debug_hook.h"
#include "services/http/http_client.h"

namespace app {

void StartServices(const engine::Options& opt) {
  // Completions are delivered once a frame on the main loop.
  engine::World::Get().AddFrameHook([] { services::http::DefaultClient().Poll(); });
  if (!opt.promoBase.empty()) corvane::VeltoAdAdc::SetPromoBase(opt.promoBase);
  // Lets scripts open the promotion panel by `send CVWebviewDebug ...`.
  corvane::InstallWebviewDebugHook();
}

void StopServices() {
  services::http::DefaultClient().Shutdown();
}

}  // namespace app
