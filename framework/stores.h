// stores.h: the Corvane framework's per-run stores, listed in one place (stores.cpp).
#pragma once

#include "engine/context.h"

namespace corvane {

// Makes the services layer's stores, then the framework's, in a fixed order. An app on Corvane
// hands it to its context (engine::AppDefinition::stores).
void MakeStores(engine::Context& c);

// One store each, defined beside the code that uses it.
namespace stores {
void GameConsts(engine::Context& c);
void XPlayerPrefs(engine::Context& c);
void InterruptGate(engine::Context& c);
void AdConfigAsset(engine::Context& c);
void PromoSettings(engine::Context& c);
}  // namespace stores

}  // namespace corvane
