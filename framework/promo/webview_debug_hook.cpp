// webview_debug_hook.cpp: message handlers that open panels and count their closes.
#include "framework/promo/webview_debug_hook.h"

#include <sstream>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/world.h"
#include "framework/promo/simple_webview.h"

namespace corvane {

WebviewDebugHook::WebviewDebugHook() {
  BindMethod("TestWebviewInformation", [this] {
    // Counted before the panel is asked for, so opened tells how many requests were made, whatever
    // becomes of the panel.
    ++opened;
    // The close callback may run after this component is gone. It holds a Ref and tests it before
    // counting, where a captured this could dangle.
    engine::Ref<WebviewDebugHook> self(this);
    SimpleWebview::ShowWebviewInformation(
        SimpleWebview::PanelUrl("com.android.test", "velto8", engine::RuntimePlatform::IPhone),
        [self] {
          if (self) ++self->closed;
        });
  });
  BindMethod("ShowWebviewInformation", engine::MethodFn([this](const std::string& arg) {
               // Splits at white space: "com.example.app main extra" gives the package
               // "com.example.app" and the channel "main", and the rest is ignored. With fewer
               // than two words the second stays empty and the call ends with a warning, leaving
               // opened unchanged.
               std::istringstream words(arg);
               std::string package, channel;
               words >> package >> channel;
               if (package.empty() || channel.empty()) {
                 engine::Debug::LogWarning(
                     "[CVWebviewDebug] ShowWebviewInformation takes PACKAGE CHANNEL");
                 return;
               }
               ++opened;
               engine::Ref<WebviewDebugHook> self(this);
               SimpleWebview::ShowWebviewInformation(package, channel,
                                                     engine::Application::platform(), [self] {
                                                       if (self) ++self->closed;
                                                     });
             }));
}

void WebviewDebugHook::Dump(engine::Json& out) const {
  out["opened"] = opened;
  out["closed"] = closed;
}

engine::GameObject* InstallWebviewDebugHook() {
  engine::World& w = engine::World::Get();
  // Looks for a live hook among the surviving roots first, so a repeated call returns the same
  // object. Destroyed roots that are still listed are skipped, and a new hook is made in their
  // place.
  for (const auto& root : w.survivors().roots())
    if (!root->destroyed() && root->GetComponent<WebviewDebugHook>()) return root.get();
  engine::GameObject* o = engine::CreateObject(WebviewDebugHook::kObjectName);
  // Moves the object to where the search above looks; without this the next call would not find it
  // and would create a second one.
  engine::DontDestroyOnLoad(o);
  o->AddComponent<WebviewDebugHook>();
  return o;
}

}  // namespace corvane
