// process.cpp: fork/exec of the game with its output in a file; polling wait; SIGKILL.
#include "tests/e2e/harness/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace e2e {

// A child is still held here when a throw leaves the scope between Start and Kill, as a failed
// check after Wait hits its deadline does; without this it would outlive the runner's launch.
GameProcess::~GameProcess() {
  if (pid_ > 0) Kill();
}

bool GameProcess::Start(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                        const std::filesystem::path& out, std::string* error) {
  if (args.empty()) {
    *error = "nothing to run";
    return false;
  }
  // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string dir = cwd.string();
  const std::string outPath = out.string();

  const pid_t pid = fork();
  if (pid < 0) {
    *error = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    // Opened before chdir, so a relative `out` resolves against the runner's directory. The
    // descriptor itself closes at exec, while its copies on stdout and stderr stay open.
    const int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  pid_ = pid;
  return true;
}

// The child's end is tested before `until`, so a game that has already exited is reported as
// Exited even if the condition holds too. Condition and Deadline leave the child running and pid_
// set, for Kill or the destructor to end.
GameProcess::End GameProcess::Wait(const std::function<bool()>& until,
                                   std::chrono::seconds deadline) {
  const auto stop = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      if (WIFSIGNALED(status)) return {Outcome::Signalled, WTERMSIG(status)};
      return {Outcome::Exited, WEXITSTATUS(status)};
    }
    if (until && until()) return {Outcome::Condition, 0};
    if (std::chrono::steady_clock::now() > stop) return {Outcome::Deadline, 0};
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void GameProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // With pid_ cleared a second Kill, or the destructor, cannot signal a process that has since
  // been given the same number.
  pid_ = -1;
}

}  // namespace e2e
