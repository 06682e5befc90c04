// raster_jobs.cpp: a small pool with work stealing by the waiter, so waiting never idles.
#include "engine/backends/sdl/raster_jobs.h"

#include <atomic>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace engine::sdl {

struct RasterJobs::Job {
  std::function<void()> work;
  bool taken = false;  // under mu_
  std::atomic<bool> done{false};
};

RasterJobs::RasterJobs(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Worker(); });
}

RasterJobs::~RasterJobs() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
  // Without workers (or after them), what is left runs here: every job's owner may wait on it.
  for (auto& job : queue_) {
    if (!job->taken) {
      job->taken = true;
      job->work();
      job->done.store(true, std::memory_order_release);
    }
  }
}

std::shared_ptr<RasterJobs::Job> RasterJobs::Submit(std::function<void()> work) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  {
    std::lock_guard<std::mutex> lock(mu_);
    queue_.push_back(job);
  }
  wake_.notify_one();
  return job;
}

bool RasterJobs::Done(const Job& job) {
  return job.done.load(std::memory_order_acquire);
}

void RasterJobs::Wait(Job& job) {
  std::unique_lock<std::mutex> lock(mu_);
  if (!job.taken) {
    job.taken = true;
    lock.unlock();
    job.work();
    job.done.store(true, std::memory_order_release);
    return;
  }
  finished_.wait(lock, [&] { return job.done.load(std::memory_order_acquire); });
}

void RasterJobs::Worker() {
#if defined(__linux__)
  // Behind the frame and the decodes it waits for: a copy is only ever wanted a frame later.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
#endif
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    std::shared_ptr<Job> job = std::move(queue_.front());
    queue_.pop_front();
    if (job->taken) continue;
    job->taken = true;
    lock.unlock();
    job->work();
    lock.lock();
    job->done.store(true, std::memory_order_release);
    finished_.notify_all();
  }
}

}  // namespace engine::sdl
