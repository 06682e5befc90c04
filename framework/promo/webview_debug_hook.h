// webview_debug_hook.h: a surviving object that opens the promotion panel on a message, so
// scripts (`send CVWebviewDebug ...`) and the Java side can show it without the bootstrap.
#pragma once

#include "engine/object.h"

namespace corvane {

// Methods by name:
//   "TestWebviewInformation"                 the fixed test query
//   "ShowWebviewInformation" "PACKAGE CHANNEL" the panel list for that app on this platform
class WebviewDebugHook : public engine::Component {
  ENGINE_COMPONENT(WebviewDebugHook)
 public:
  static constexpr const char* kObjectName = "CVWebviewDebug";
  WebviewDebugHook();
  int opened = 0;
  int closed = 0;
  void Dump(engine::Json& out) const override;
};

// Creates the object (once per world) among the survivors; returns it.
engine::GameObject* InstallWebviewDebugHook();

}  // namespace corvane
