// raster_jobs.h: sprite copies made on worker threads while frames are drawn without them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::sdl {

class RasterJobs {
 public:
  struct Job;
  explicit RasterJobs(int threads);
  ~RasterJobs();  // runs what is queued, then joins
  RasterJobs(const RasterJobs&) = delete;
  RasterJobs& operator=(const RasterJobs&) = delete;

  std::shared_ptr<Job> Submit(std::function<void()> work);
  static bool Done(const Job& job);
  // Returns once the job has run; one no worker has started yet runs on the calling thread.
  void Wait(Job& job);

 private:
  void Worker();
  std::mutex mu_;
  std::condition_variable wake_, finished_;
  std::deque<std::shared_ptr<Job>> queue_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

}  // namespace engine::sdl
