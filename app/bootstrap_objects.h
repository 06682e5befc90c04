// bootstrap_objects.h: the framework's bootstrap object of the first scene.
#pragma once

namespace app {

// Creates the "VeltoRec" object; its creation starts the framework (tracker, key-value store,
// rating set-up, launch counter, refocus binding, ad facade). Call it from the first scene's
// builder after the game's own persistent objects. A copy made by reloading that scene removes
// itself and starts nothing.
void AddBootstrapObjects();

}  // namespace app
