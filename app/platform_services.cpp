// platform_services.cpp: starts the framework with the command line's promotion server.
#include "app/platform_services.h"

#include "framework/core/framework_start.h"

namespace app {

void StartServices(const engine::Options& opt) {
  corvane::StartFramework({opt.promoBase});
}

void StopServices() {
  corvane::StopFramework();
}

}  // namespace app
