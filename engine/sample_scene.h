// sample_scene.h: the engine's own demonstration scene (text, sprite, button, sound, animation).
#pragma once

namespace engine {

// Registers the scene "EngineSample" in the current world.
void RegisterSampleScene();

}  // namespace engine
