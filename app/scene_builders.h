// scene_builders.h: one builder per scene, registered by name in scenes.cpp.
#pragma once

namespace app {

void BuildBoot();   // persistent objects, a short splash, then the title
void BuildTitle();  // "Title"
void BuildMain();   // "Main", the game screen
void BuildList();   // "List", the hired list with the collection detail

// Whether the boot scene adds the on-screen log panel (--debug-overlay).
void SetDebugOverlay(bool on);

}  // namespace app
