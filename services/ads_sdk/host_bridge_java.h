// host_bridge_java.h: the vendor ad SDK bridge as a Java class of the simulated Android runtime:
// a public constructor ("<init>"), the static GetInstance() and the eight instance methods.
#pragma once

#include "services/android/java_bridge.h"

namespace services::ads_sdk {

class HostBridgeJava {
 public:
  static android::JavaClassDef ClassDef();
  // Puts the class into the runtime's class table, as the app's packaged library would be;
  // the runtime finds it only in the android profile.
  static void EnsureRegistered();
};

}  // namespace services::ads_sdk
