// scene_arg.h: the scene argument of scene buttons: "Name" or "Name,delaySeconds".
#pragma once

#include <string>

#include "engine/object.h"

namespace game {

struct SceneArg {
  std::string scene;
  bool delayed = false;  // a comma was present
  float delay = 0;       // seconds of game time
};

// Only the first two comma-separated pieces are read. A delay that is not a number (or is
// negative or not finite) logs a warning and the scene loads at once.
SceneArg ParseSceneArg(const std::string& arg);

// Loads the scene at once, or after the delay through a routine of `owner`, so the load
// dies with the component that asked for it.
void GoSceneFrom(engine::Component* owner, const std::string& sceneArg);

}  // namespace game
