// sprites.h: writers for every PNG the game ships, and preview sheets for checking them.
#pragma once

#include <string>

namespace assetgen {

// Each writer returns the number of files written and prints failures to stderr.
int WritePortraits(const std::string& spritesDir);
int WriteUiArt(const std::string& spritesDir, const std::string& iconPath);

// Sheets for a human to look at: every portrait, and crowds with the odd one in them.
void WritePreviews(const std::string& dir);

}  // namespace assetgen
