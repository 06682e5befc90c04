// jobs.h: the one pool of worker threads; staged decodes and sprite copies share it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Runs a task somewhere, some time (a host's own threads or work queue).
using TaskRunner = std::function<void(std::function<void()>)>;

// Each job runs once: on a worker, or on the thread that waits for it if no worker has started
// it yet, so waiting never idles and a frame never depends on how fast the workers are.
class JobPool {
 public:
  struct Job;
  // Urgent jobs (a decode a screen waits for) go before background ones (a sprite copy).
  enum class Priority { Urgent, Background };

  // The threads start with the first job: until there is work the process stays single
  // threaded, which C's stdio runs faster in (it skips its locks), and a window system reads
  // its tables through stdio as a window opens.
  explicit JobPool(int threads);
  // No threads of its own: every job is handed to `runner` as well as kept for a waiter.
  explicit JobPool(TaskRunner runner);
  ~JobPool();  // runs what is still queued, then joins
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;

  std::shared_ptr<Job> Submit(std::function<void()> work, Priority p = Priority::Background);
  static bool Done(const Job& job);
  // Returns once the job has run (here, if nobody had started it). A cancelled job returns.
  void Wait(Job& job);
  // Drops a job nobody has started; false when it runs or ran.
  bool Cancel(Job& job);
  // Runs the oldest queued job here; false when none is queued (a build without threads
  // drives the pool this way between frames).
  bool RunOne();
  // Work runs beside the frame: on threads, or on a host's runner.
  bool concurrent() const { return threadCount_ > 0 || static_cast<bool>(runner_); }

  // The process's pool: two threads where there are threads (one on a two-core machine), none
  // in a build without, or the host's runner if one was handed in before first use.
  static std::shared_ptr<JobPool> Shared();
  // A host's own task runner for Shared(); false once the pool exists.
  static bool SetTaskRunner(TaskRunner runner);

 private:
  void Worker();
  void StartThreads();
  // Takes the job if nobody has (under mu_); true when the caller is to run it.
  bool Claim(Job& job);
  void Run(Job& job);
  std::mutex mu_;
  std::condition_variable wake_, finished_;
  std::deque<std::shared_ptr<Job>> urgent_, background_;
  int threadCount_ = 0;
  std::once_flag started_;
  std::vector<std::thread> threads_;
  TaskRunner runner_;
  bool stop_ = false;
};

}  // namespace engine
