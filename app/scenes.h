// scenes.h: the app's scene table and start-up hooks.
#pragma once

#include "engine/context.h"
#include "engine/runner/app_runner.h"

namespace app {

engine::AppDefinition Definition();
void RegisterScenes();

// Makes the game's stores (and the layers under it), then the app's own, in a fixed order.
void MakeStores(engine::Context& c);
namespace stores {
void Overlay(engine::Context& c);
void ArtCache(engine::Context& c);
}  // namespace stores

}  // namespace app
