// process.h: one launch of the game as a child process, waited for or killed by the runner.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

class GameProcess {
 public:
  enum class Outcome { Exited, Signalled, Condition, Deadline };
  struct End {
    Outcome outcome = Outcome::Exited;
    int code = 0;  // exit status, or the signal that ended it
  };

  GameProcess() = default;
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;
  ~GameProcess();

  // Runs args[0] with the rest as arguments in `cwd`; stdout and stderr go to `out`.
  bool Start(const std::vector<std::string>& args, const std::filesystem::path& cwd,
             const std::filesystem::path& out, std::string* error);
  // Polls until the process ends, or until `until` (if given) holds, or the safety deadline.
  End Wait(const std::function<bool()>& until, std::chrono::seconds deadline);
  // SIGKILL and reap: the hard end a phone gives an app it throws out of memory.
  void Kill();

 private:
  pid_t pid_ = -1;
};

}  // namespace e2e
