// stores.h: the game layer's per-run stores, listed in one place (stores.cpp).
#pragma once

#include "engine/context.h"

namespace game {

// Makes the framework's stores (and the layers under it), then the game's, in a fixed order.
void MakeStores(engine::Context& c);

// One store each, defined beside the code that uses it.
namespace stores {
void Texts(engine::Context& c);
}  // namespace stores

}  // namespace game
