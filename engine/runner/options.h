// options.h: the runner's command line, one table for parsing and for --help.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// The parsed command line.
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
  bool version = false;
};

// One option: `--name` (a flag) or `--name VALUE` / `--name=VALUE`.
struct OptionSpec {
  const char* name;   // "--data-dir"
  const char* value;  // "DIR", or null for a flag
  const char* help;   // one line; "{app}" stands for the app's name
  // Stores the value (empty for a flag); false with *error set when it is not acceptable.
  bool (*apply)(Options& o, const std::string& value, std::string* error);
};
const std::vector<OptionSpec>& OptionTable();

// Parses argv; on error returns nullopt and sets *error to one line naming the argument.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);
// The --help text of the app `app`, described by `description` (one line).
std::string Usage(const std::string& app = "app", const std::string& description = "");

// Reads "X,Y,W,H" with a positive width and height.
bool ParseSafeArea(const std::string& s, Rect* r);

// Shortest time step --fixed-dt takes: below it a `wait` takes billions of frames.
inline constexpr double kMinFixedDt = 1e-4;

}  // namespace engine
