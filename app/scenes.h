// scenes.h: the app's scene table and start-up hooks.
#pragma once

#include "engine/app_runner.h"

namespace app {

engine::AppSpec Spec();
void RegisterScenes();

}  // namespace app
