// scenes.h: the app's scene table and start-up hooks.
#pragma once

#include "engine/runner/app_runner.h"

namespace app {

engine::AppSpec Spec();
void RegisterScenes();

}  // namespace app
