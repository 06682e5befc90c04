// stores.h: the services layer's per-run stores, listed in one place (stores.cpp).
#pragma once

#include "engine/context.h"

namespace services {

// Makes every per-run store of the services layer, in a fixed order (the engine's are made by
// the context itself). An app hands it, or a layer's maker above it, to its context.
void MakeStores(engine::Context& c);

// One store each, defined beside the code that uses it.
namespace stores {
void JavaClasses(engine::Context& c);
void CoreUtilsShares(engine::Context& c);
void HostBridge(engine::Context& c);
void HostBridgeJava(engine::Context& c);
void SdkLoop(engine::Context& c);
void MobileAds(engine::Context& c);
void Http(engine::Context& c);
}  // namespace stores

}  // namespace services
