// reflex_game.h: reflex, a reaction game: tap the lamp the moment it turns green, five times.
#pragma once

namespace reflex {

// Registers the scenes "Title", "Round" and "Result" in the current world.
void RegisterScenes();

}  // namespace reflex
