// stores.cpp: the order the services layer's stores are made in; they go in reverse.
#include "services/stores.h"

namespace services {

void MakeStores(engine::Context& c) {
  // The simulated Java classes first: every stand-in below registers with them.
  stores::JavaClasses(c);
  stores::CoreUtilsShares(c);
  stores::HostBridge(c);
  stores::HostBridgeJava(c);
  stores::SdkLoop(c);
  stores::MobileAds(c);
  stores::Http(c);
}

}  // namespace services
