// screen_music.h: a screen's music track, started when the screen starts unless already on.
#pragma once

#include <string>

#include "engine/object.h"

namespace game {

class ScreenMusic : public engine::Component {
  ENGINE_COMPONENT(ScreenMusic)
 public:
  std::string bgmName;
  // Restart the track even when it is already playing (a new run starts its music afresh).
  bool restart = false;
  void Start() override;
};

}  // namespace game
