// counter_scene.h: the counter app's one scene.
#pragma once

namespace counter {

// Registers the scene "Counter" in the current world.
void RegisterCounterScene();

}  // namespace counter
