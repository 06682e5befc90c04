// automation.h: the script driver (wait, frames, tap, touches, pause, send, scene, screenshot,
// dump, quit), the state dump, and the session recorder that writes replayable scripts.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/json.h"

namespace engine {

class World;
class Backend;

Json DumpState(World& w);

// The script commands and their arguments, as the help text lists them.
struct ScriptCommand {
  const char* name;
  const char* args;  // as shown in the help text
  int minArgs;       // words after the name
};
const std::vector<ScriptCommand>& ScriptCommands();
// "wait S | frames N | ..." wrapped to lines of at most `width` characters, each indented.
std::string ScriptCommandHelp(std::size_t width = 78);
// The words of a script line, with a comment ('#' at the start or after white space) removed.
std::string StripScriptComment(const std::string& line);
// PATH as a tap command's argument that reads back whole: as it is where it can be, else as a
// JSON string (a path holding a line break, " #", or spaces at an end).
std::string ScriptPathArgument(const std::string& path);
bool WriteScreenshot(Backend& b, const std::string& path, std::string* error);

class ScriptRunner {
 public:
  // runFrame advances one frame with the given unscaled step; frameDt is the step used by
  // `frames`/`wait` (headless: the fixed step; window: measured by runFrame's caller).
  ScriptRunner(World& w, Backend& b, std::function<double()> runFrame);
  // Runs the whole script; returns the process exit status (0, or 2 on a bad line).
  int Run(const std::string& path);
  int RunLines(const std::vector<std::string>& lines, const std::string& origin);
  const std::string& error() const { return error_; }
  // Checked after every frame and line; true ends the run early with status 0, like a
  // signal ends an interactive one.
  void SetStopCheck(std::function<bool()> stop) { stop_ = std::move(stop); }
  bool quitRequested() const { return quit_; }

 private:
  int Fail(int line, const std::string& origin, const std::string& msg);
  bool stopped() const;
  World& w_;
  Backend& b_;
  std::function<double()> runFrame_;
  std::function<bool()> stop_;
  std::string error_;
  bool quit_ = false;
};

// Writes what the player did as a script: "wait S" before each tap/touches/pause/focus.
class Recorder {
 public:
  // Starts the file with "# <app> session recording"; false when it cannot be written.
  bool Open(const std::string& path, const std::string& app);
  // `before`: unscaled time when the event's frame began; `after`: when it ended.
  void Event(double before, double after, const std::string& command);
  // `end`: unscaled time when the session ended. The closing wait lets a replay run as long
  // as the session did, so it ends in the same state rather than at the last tap.
  void Close(double end);
  bool active() const { return f_ != nullptr; }

 private:
  void Wait(double seconds);
  std::FILE* f_ = nullptr;
  double last_ = 0;
};

}  // namespace engine
