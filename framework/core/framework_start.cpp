// framework_start.cpp: the framework's start and stop around an app run.
#include "framework/core/framework_start.h"

#include <string>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "framework/promo/simple_webview.h"
#include "framework/promo/velto_ad_adc.h"
#include "framework/promo/webview_debug_hook.h"
#include "services/http/http_client.h"

namespace corvane {

namespace {

// What the framework itself loads: installed with it (share/corvane), overridable by the app.
constexpr const char* kOwnFiles[] = {
    "CVWebview/round_rect.png",          "CVWebview/circle.png",
    "CVWebview/picture_corners.png",     SimpleWebview::kSwitchFile,
    "AndroidConfig/CVAdConfigData.json", "AndroidConfig/CVADLocalData.json",
};

// One warning for each of the framework's own files that is nowhere to be found.
void CheckOwnFiles() {
  for (const char* name : kOwnFiles) {
    if (engine::Resources::Exists(name)) continue;
    const std::string& framework = engine::Resources::frameworkRoot();
    engine::Debug::LogWarning(
        std::string("Corvane: its file ") + name + " is missing (not in the app's assets " +
        engine::Resources::root() +
        (framework.empty() ? std::string(" and no framework folder") : " nor in " + framework) +
        ")");
  }
}

}  // namespace

void StartFramework(const FrameworkSettings& settings) {
  CheckOwnFiles();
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
