// jobs.cpp: a small pool with work stealing by the waiter.
#include "engine/jobs.h"

#include <algorithm>

namespace engine {

struct JobPool::Job {
  std::function<void()> work;
  bool taken = false;  // under mu_: started or cancelled
  std::atomic<bool> done{false};
};

JobPool::JobPool(int threads) : threadCount_(std::max(0, threads)) {}

void JobPool::StartThreads() {
  std::call_once(started_, [this] {
    for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { Worker(); });
  });
}

JobPool::JobPool(TaskRunner runner) : runner_(std::move(runner)) {}

JobPool::~JobPool() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
  // Whatever is left runs here: every job's owner may still wait on it.
  while (RunOne()) {
  }
}

std::shared_ptr<JobPool::Job> JobPool::Submit(std::function<void()> work, Priority p) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  {
    std::lock_guard lock(mu_);
    (p == Priority::Urgent ? urgent_ : background_).push_back(job);
  }
  if (runner_) {
    // The runner holds the job weakly: one its owner dropped or ran meanwhile is skipped. The
    // pool must outlive the runner's queue (the shared pool lives to the end).
    std::weak_ptr<Job> weak = job;
    runner_([this, weak] {
      if (std::shared_ptr<Job> j = weak.lock(); j && Claim(*j)) Run(*j);
    });
  } else {
    StartThreads();
    wake_.notify_one();
  }
  return job;
}

bool JobPool::Done(const Job& job) {
  return job.done.load(std::memory_order_acquire);
}

bool JobPool::Claim(Job& job) {
  std::lock_guard lock(mu_);
  if (job.taken) return false;
  job.taken = true;
  auto drop = [&job](auto& q) {
    std::erase_if(q, [&job](const std::shared_ptr<Job>& j) { return j.get() == &job; });
  };
  drop(urgent_);
  drop(background_);
  return true;
}

void JobPool::Run(Job& job) {
  std::function<void()> work = std::move(job.work);
  work();
  work = nullptr;  // what the work holds goes before anyone sees it done
  {
    std::lock_guard lock(mu_);
    job.done.store(true, std::memory_order_release);
  }
  finished_.notify_all();
}

void JobPool::Wait(Job& job) {
  if (Claim(job)) return Run(job);
  std::unique_lock lock(mu_);
  finished_.wait(lock, [&] { return job.done.load(std::memory_order_acquire); });
}

bool JobPool::Cancel(Job& job) {
  if (!Claim(job)) return false;
  std::function<void()> work = std::move(job.work);
  job.work = nullptr;
  {
    std::lock_guard lock(mu_);
    job.done.store(true, std::memory_order_release);
  }
  finished_.notify_all();
  return true;
}

bool JobPool::RunOne() {
  std::shared_ptr<Job> job;
  {
    std::lock_guard lock(mu_);
    for (auto* q : {&urgent_, &background_}) {
      while (!job && !q->empty()) {
        job = std::move(q->front());
        q->pop_front();
        if (job->taken) job = nullptr;
      }
    }
    if (!job) return false;
    job->taken = true;
  }
  Run(*job);
  return true;
}

void JobPool::Worker() {
  for (;;) {
    {
      std::unique_lock lock(mu_);
      wake_.wait(lock, [&] { return stop_ || !urgent_.empty() || !background_.empty(); });
      if (stop_) return;
    }
    RunOne();
  }
}

namespace {

struct SharedState {
  std::mutex mu;
  TaskRunner runner;
  std::shared_ptr<JobPool> pool;
};
SharedState& shared() {
  static SharedState* s = new SharedState;  // lives to the end: workers may outlast statics
  return *s;
}

}  // namespace

std::shared_ptr<JobPool> JobPool::Shared() {
  SharedState& s = shared();
  std::lock_guard lock(s.mu);
  if (!s.pool) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    const int threads = 0;
#else
    const int threads = std::thread::hardware_concurrency() > 2 ? 2 : 1;
#endif
    s.pool = s.runner ? std::make_shared<JobPool>(s.runner) : std::make_shared<JobPool>(threads);
  }
  return s.pool;
}

bool JobPool::SetTaskRunner(TaskRunner runner) {
  SharedState& s = shared();
  std::lock_guard lock(s.mu);
  if (s.pool) return false;
  s.runner = std::move(runner);
  return true;
}

}  // namespace engine
