// app.cpp: test binaries that link the game make every layer's stores, as the game does.
#include "app/scenes.h"
#include "tests/support/layers/test_layers.h"

std::vector<engine::StoreMaker> testsupport::TestLayers() {
  return {app::MakeStores};
}
