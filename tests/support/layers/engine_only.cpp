// engine_only.cpp: test binaries that link the engine alone make its stores alone.
#include "tests/support/layers/test_layers.h"

std::vector<engine::StoreMaker> testsupport::TestLayers() {
  return {};
}
