// stores.cpp: the order the game's stores are made in; they go in reverse.
#include "game/stores.h"

#include "framework/stores.h"

namespace game {

void MakeStores(engine::Context& c) {
  corvane::MakeStores(c);
  stores::Texts(c);
}

}  // namespace game
