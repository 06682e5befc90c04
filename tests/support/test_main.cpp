// test_main.cpp: shared GoogleTest entry; forces SDL's headless drivers before anything starts
// and gives every test a fresh application context, so no test sees another's stores. The
// context holds the stores of the layers the test binary links (tests/support/layers/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/context.h"
#include "tests/support/layers/test_layers.h"

namespace {

// Made before the fixture is constructed and destroyed after it is gone.
class FreshContextPerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    context_ = std::make_unique<engine::Context>(testsupport::TestLayers());
  }
  void OnTestEnd(const ::testing::TestInfo&) override { context_.reset(); }
  std::unique_ptr<engine::Context> context_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshContextPerTest);
  return RUN_ALL_TESTS();
}
