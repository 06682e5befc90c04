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

// Writes the hired count into its text ("N / M" in `format`), and again whenever it changes
// (an erase while the screen is open).
class HiredCountText : public engine::Component {
  ENGINE_COMPONENT(HiredCountText)
 public:
  std::string format;  // "{0}" is the count ("5 / 48"); "" shows the count alone
  void Start() override;
  void Update() override;

 private:
  std::size_t seen_ = std::size_t(-1);  // hired names at the last write
};

// The most hires in one run, for the title: "最佳纪录 N 人".
class BestRunText : public engine::Component {
  ENGINE_COMPONENT(BestRunText)
 public:
  void Start() override;
};

// A sound switch on the title: shows its state word and dims its face while off.
class SoundSwitch : public engine::Component {
  ENGINE_COMPONENT(SoundSwitch)
 public:
  enum class Kind { Music, Sound };
  Kind kind = Kind::Music;
  engine::Ref<engine::Text> state;
  engine::Ref<engine::Image> face;
  void Start() override;
  void Toggle();
  bool on() const;

 private:
  void Show();
};

}  // namespace app
