// framework.cpp: test binaries that link the framework (and the layers under it) make their
// stores, as an app on Corvane does.
#include "framework/stores.h"
#include "tests/support/layers/test_layers.h"

std::vector<engine::StoreMaker> testsupport::TestLayers() {
  return {corvane::MakeStores};
}
