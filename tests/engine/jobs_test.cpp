// jobs_test.cpp: the job pool runs each job once, on a worker or in the waiter, in priority
// order when it drives itself, and through a host's runner when one is handed in.
#include "engine/jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>

namespace {

using engine::JobPool;

TEST(JobPool, EveryJobRunsExactlyOnceWhateverWaitsForIt) {
  JobPool pool(2);
  std::atomic<int> runs[64] = {};
  std::vector<std::shared_ptr<JobPool::Job>> jobs;
  for (auto& r : runs) jobs.push_back(pool.Submit([&r] { r.fetch_add(1); }));
  // Waiters race the workers for half of them; a waiter takes a job nobody started.
  for (std::size_t i = 0; i < jobs.size(); i += 2) pool.Wait(*jobs[i]);
  for (std::size_t i = 0; i < jobs.size(); i += 2) EXPECT_TRUE(JobPool::Done(*jobs[i]));
  for (auto& j : jobs) pool.Wait(*j);
  for (auto& r : runs) EXPECT_EQ(r.load(), 1);
}

TEST(JobPool, WithoutThreadsJobsRunWhenDrivenUrgentFirstOrWhenWaitedFor) {
  JobPool pool(0);
  EXPECT_FALSE(pool.concurrent());
  std::string order;
  auto copy = pool.Submit([&] { order += "c"; });
  auto decode = pool.Submit([&] { order += "d"; }, JobPool::Priority::Urgent);
  auto late = pool.Submit([&] { order += "l"; });
  pool.Wait(*late);  // runs it here, out of turn
  EXPECT_EQ(order, "l");
  EXPECT_TRUE(pool.RunOne());
  EXPECT_TRUE(pool.RunOne());
  EXPECT_FALSE(pool.RunOne());
  EXPECT_EQ(order, "ldc");
  EXPECT_TRUE(JobPool::Done(*copy) && JobPool::Done(*decode));
}

TEST(JobPool, ACancelledJobNeverRunsAndReleasesWhatItHolds) {
  JobPool pool(0);
  auto held = std::make_shared<int>(7);
  bool ran = false;
  auto job = pool.Submit([&ran, held] { ran = *held == 7; });
  EXPECT_EQ(held.use_count(), 2);
  EXPECT_TRUE(pool.Cancel(*job));
  EXPECT_EQ(held.use_count(), 1);
  pool.Wait(*job);  // returns at once
  EXPECT_FALSE(pool.RunOne());
  EXPECT_FALSE(ran);
  EXPECT_FALSE(pool.Cancel(*job));
}

TEST(JobPool, AHostRunnerGetsEveryJobAndAWaiterNeedNotWaitForIt) {
  std::deque<std::function<void()>> host;
  JobPool pool([&host](std::function<void()> task) { host.push_back(std::move(task)); });
  EXPECT_TRUE(pool.concurrent());
  int a = 0, b = 0;
  auto first = pool.Submit([&] { ++a; });
  auto second = pool.Submit([&] { ++b; });
  ASSERT_EQ(host.size(), 2u);
  pool.Wait(*second);  // the host has not got to it: run here
  EXPECT_EQ(b, 1);
  while (!host.empty()) {  // the host's turn: the one already run is skipped
    host.front()();
    host.pop_front();
  }
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(JobPool::Done(*first));
}

TEST(JobPool, GoingAwayRunsWhatIsStillQueued) {
  int runs = 0;
  std::shared_ptr<JobPool::Job> job;
  {
    JobPool pool(0);
    job = pool.Submit([&runs] { ++runs; });
  }
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(JobPool::Done(*job));
}

}  // namespace
