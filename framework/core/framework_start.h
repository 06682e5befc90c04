// framework_start.h: what any game on Corvane runs around its lifetime: HTTP completions
// delivered once a frame, the promotion server's address, the panel's script hook.
#pragma once

#include <string>

namespace corvane {

// What StartFramework takes.
struct FrameworkSettings {
  std::string promoBase;  // scheme and host of the promotion server; empty: the configured one
};

// In the app's setup (the world exists, no scene yet).
void StartFramework(const FrameworkSettings& settings);
// In the app's teardown: transfers still running are dropped with their callbacks.
void StopFramework();

}  // namespace corvane
