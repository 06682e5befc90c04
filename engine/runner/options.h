// options.h: deskpick's command line.
#pragma once

#include <optional>
#include <string>

#include "engine/math.h"

namespace engine {

struct Options {
  bool headless = false;
  std::string dataDir;
  std::string assetsDir;
  std::string platform = "editor";
  std::string language;
  int width = 640, height = 1136;
  std::optional<std::string> safeArea;  // "X,Y,W,H"
  std::optional<unsigned long long> seed;
  bool offline = false;
  std::string promoBase;
  double fixedDt = 1.0 / 60.0;
  std::string script, record, log;
  bool debugOverlay = false;
  bool help = false;
};

// Parses argv; on error returns nullopt and sets *error.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);
std::string Usage();

// Reads "X,Y,W,H" with a positive width and height.
bool ParseSafeArea(const std::string& s, Rect* r);

}  // namespace engine
