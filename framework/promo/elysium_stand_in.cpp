// elysium_stand_in.cpp: "OpenHpLink(url)" opens the link as the device's own URL opener would.
#include "framework/promo/elysium_stand_in.h"

#include <string>
#include <variant>

#include "engine/application.h"
#include "services/android/android_runtime.h"
#include "services/android/java_bridge.h"

namespace corvane {

void EnsureElysiumStandIn() {
  namespace jni = services::android;
  if (!jni::Available() || jni::JavaRuntime::HasClass(kElysiumClass)) return;
  jni::JavaClassDef def;
  def.staticMethods["OpenHpLink"] = [](const jni::JArgs& args) -> jni::JValue {
    const std::string* url = args.size() == 1 ? std::get_if<std::string>(&args[0]) : nullptr;
    if (!url)
      throw jni::JavaException("java.lang.IllegalArgumentException",
                               "OpenHpLink takes the link as its one argument");
    // Headless runs and tests only record and log it; nothing is started.
    engine::Application::OpenURL(*url);
    return {};
  };
  jni::JavaRuntime::RegisterClass(kElysiumClass, std::move(def));
}

}  // namespace corvane
