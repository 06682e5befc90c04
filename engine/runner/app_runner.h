// app_runner.h: command line, set-up of the world and backend, and the main loop.
#pragma once

#include <functional>
#include <optional>
#include <string>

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

struct AppDefinition {
  std::string firstScene;
  // Runs once the world, resources and preferences exist, before the first scene loads.
  std::function<void(const Options&)> setup;
  // Runs at shutdown, before the world goes.
  std::function<void()> teardown;
};

int RunApp(int argc, char** argv, const AppDefinition& def);

}  // namespace engine
