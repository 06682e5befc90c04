// platform_services.h: starts and stops the framework (HTTP polling, promotion server
// address) around the app's lifetime.
#pragma once

#include "engine/runner/app_runner.h"

namespace app {

void StartServices(const engine::Options& opt);
void StopServices();

}  // namespace app
