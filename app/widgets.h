// widgets.h: small presentation components the scenes share (counts, music, optional art).
#pragma once

#include <string>

#include "engine/image.h"
#include "engine/ui.h"

namespace app {

// A sprite from the assets when it exists; empty (and no error log) otherwise.
engine::Sprite OptionalSprite(const std::string& name);

// Applicants with at least one hired variant, and all applicants of the collection.
struct HiredCount {
  int hired = 0;
  int total = 0;
};
HiredCount CountHired();

// Writes the hired count into its text when the screen starts: "<prefix>N / M<suffix>".
class HiredCountText : public engine::Component {
  ENGINE_COMPONENT(HiredCountText)
 public:
  std::string prefix, suffix;
  void Start() override;
};

}  // namespace app
