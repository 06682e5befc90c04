// host_bridge_java.cpp: Java-side face of the vendor bridge stand-in.
#include "services/ads_sdk/host_bridge_java.h"

#include "engine/context.h"

#include "services/ads_sdk/host_bridge.h"
#include "services/stores.h"

namespace services::ads_sdk {
namespace {
using android::JArgs;
using android::JavaObject;
using android::JavaObjectPtr;
using android::JValue;

// Presents the ad bridge to the simulated Java runtime as a class with a constructor, a static
// getter and instance methods. A Java object here is a table of lambdas that forward to the one
// C++ HostBridge, so objects from "<init>" and GetInstance act on the same state.
JavaObjectPtr MakeInstance() {
  auto obj = std::make_shared<JavaObject>(HostBridge::kClassName);
  for (const char* m : {"initialize", "enableDebugOutput", "showInterstitialAd", "showVideoAd",
                        "showTestPanel", "showBannerAd", "hideBannerAd"}) {
    // Capturing the bare pointer m is enough because it points to a string literal, which outlives
    // the loop.
    obj->Define(m, [m](JavaObject&, const JArgs& args) -> JValue {
      if (!args.empty())
        throw android::JavaException("java.lang.NoSuchMethodError",
                                     std::string(HostBridge::kClassName) + "." + m);
      HostBridge::GetInstance().Call(m);
      return {};
    });
  }
  obj->Define("setBannerLayoutGravity", [](JavaObject&, const JArgs& args) -> JValue {
    // Exactly one argument holding a 32-bit int is accepted; get_if yields null for another type,
    // so the text "48" throws.
    const auto* g = args.size() == 1 ? std::get_if<std::int32_t>(&args[0]) : nullptr;
    if (!g)
      throw android::JavaException(
          "java.lang.NoSuchMethodError",
          std::string(HostBridge::kClassName) + ".setBannerLayoutGravity takes one int");
    HostBridge::GetInstance().setBannerLayoutGravity(*g);
    return {};
  });
  return obj;
}

// The Java side's one bridge object of the run.
struct Instance {
  JavaObjectPtr object;
};

}  // namespace

android::JavaClassDef HostBridgeJava::ClassDef() {
  android::JavaClassDef def;
  def.staticMethods["<init>"] = [](const JArgs&) -> JValue { return MakeInstance(); };
  def.staticMethods["GetInstance"] = [](const JArgs&) -> JValue {
    auto& instance = engine::PerRun<Instance>().object;
    // Later calls return this same object, while "<init>" makes a new one each time.
    if (!instance) instance = MakeInstance();
    return instance;
  };
  return def;
}

void HostBridgeJava::EnsureRegistered() {
  // The check makes repeated calls harmless, as the class is registered only when absent.
  if (!android::JavaRuntime::HasClass(HostBridge::kClassName))
    android::JavaRuntime::RegisterClass(HostBridge::kClassName, ClassDef());
}

}  // namespace services::ads_sdk

void services::stores::HostBridgeJava(engine::Context& c) {
  c.Make<services::ads_sdk::Instance>();
}
