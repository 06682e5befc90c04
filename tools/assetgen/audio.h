// audio.h: writes the game's sound effects and music loops as WAV files.
#pragma once

#include <string>

namespace assetgen {

int WriteSounds(const std::string& soundsDir);

}  // namespace assetgen
