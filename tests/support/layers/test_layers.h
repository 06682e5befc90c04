// test_layers.h: the layers whose per-run stores each test's context makes; defined once per
// test binary by engine_only.cpp or app.cpp, after what the binary links.
#pragma once

#include <vector>

#include "engine/context.h"

namespace testsupport {
std::vector<engine::StoreMaker> TestLayers();
}
