// scenes.h: the app's scene table and start-up hooks.
#pragma once

#include "engine/runner/app_runner.h"

namespace app {

engine::AppDefinition Definition();
void RegisterScenes();

}  // namespace app
