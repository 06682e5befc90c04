// app_runner.h: an app's command line, set-up of the world and backend, and the main loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/context.h"
#include "engine/runner/options.h"

namespace engine {

// Who the app is and how it starts. The name is the app's everywhere the runner speaks for it:
// the data directory ($XDG_DATA_HOME/<name>), the installed assets (<prefix>/share/<name>/assets),
// the window title, --help, --version, error prefixes and the "<name> starting" log line.
struct AppDefinition {
  std::string name = "corvane-app";  // a file name: letters, digits, '-', '_', '.'
  std::string description;           // one line under the usage in --help
  std::string version = "0";         // what --version prints after the name
  // Makes the per-run stores of the layers above the engine in each new context, in order
  // (corvane::MakeStores, or the app's own maker that calls it first).
  StoreMaker stores = nullptr;
  std::string firstScene;
  // Runs once the world, resources and preferences exist, before the first scene loads.
  std::function<void(const Options&)> setup;
  // Runs at shutdown, before the world goes.
  std::function<void()> teardown;
  // The assets folder when the command line names none (an app's own setting, such as an
  // environment variable); empty: <prefix>/share/<name>/assets beside an installed executable,
  // else `buildAssetsDir`.
  std::string assetsDir;
  // The folder an uninstalled build runs from, named by the app at build time.
  std::string buildAssetsDir;
  // The framework's own files (promotion panel pictures, default ad and promotion settings)
  // when none are installed beside the executable (<prefix>/share/corvane); empty: the
  // package's the app is built against (see RunApp). The app's assets override any of them by
  // name.
  std::string buildFrameworkDir;
  // When set, the frame loop's per-frame work times are written there at quit (benchmarks).
  std::string frameStatsPath;
};

// One run of the app, split like SDL's app callbacks (init / iterate / quit) so the native
// loop and a browser's animation-frame callback drive the very same frame.
class AppSession {
 public:
  struct Impl;
  explicit AppSession(std::unique_ptr<Impl> impl);
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// What one frame of AppIterate reports to the loop that drives it.
struct FrameResult {
  bool quit = false;       // the app asked to quit (or a signal came): call AppQuit
  double idleSeconds = 0;  // how long the caller may sleep before the next frame is due
};

// Parses the command line and builds the world, backend and first scene. Returns null when
// the run ends here (help, bad option, no display); *status is then the exit status.
std::unique_ptr<AppSession> AppInit(int argc, char** argv, const AppDefinition& def, int* status);

// AppInit in steps, for a page that must get a turn between them: AppBegin does the command
// line, settings and save file; each AppStartStep then does one more part (the backend, the
// app's set-up, the first scene) and says what is left. AppInit is AppBegin and every step.
std::unique_ptr<AppSession> AppBegin(int argc, char** argv, const AppDefinition& def, int* status);
enum class StartStep { More, Done, Failed };  // Failed: *status says why; drop the session
StartStep AppStartStep(AppSession& s, int* status);
// Advances one frame. Never sleeps: the caller owns the wait (native loop or browser).
FrameResult AppIterate(AppSession& s);
// Runs the --script given at start-up to its end (blocking); returns its exit status.
// Returns -1 when there is no script.
int AppRunScript(AppSession& s);
// Tears the session down in order; returns `status`.
int AppQuit(std::unique_ptr<AppSession> s, int status);

// $XDG_DATA_HOME/<app>, else ~/.local/share/<app> (the home from $HOME, else from the user
// database); never the current directory. Empty when no home is known.
std::string DefaultDataDir(const std::string& app);

// The native loop over the three above (the browser's where the page drives the frames).
int RunAppLoop(int argc, char** argv, const AppDefinition& def);

// RunAppLoop with the framework's files of the package the app is built against, unless the app
// names others: CMake's Corvane::runner defines CORVANE_RESOURCES_DIR for its users (the source
// tree's in this tree). Without it (a pkg-config build) they are found once installed.
inline int RunApp(int argc, char** argv, AppDefinition def) {
#ifdef CORVANE_RESOURCES_DIR
  if (def.buildFrameworkDir.empty()) def.buildFrameworkDir = CORVANE_RESOURCES_DIR;
#endif
  return RunAppLoop(argc, argv, def);
}

}  // namespace engine
