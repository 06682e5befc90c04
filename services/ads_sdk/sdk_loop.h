// sdk_loop.h: the ad SDK stand-ins' main-loop side: posted events, unscaled timers, the shared
// load outcome source and the surviving overlay object their test creatives are drawn on.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "engine/object.h"

namespace services::ads_sdk {

// What a simulated ad load ends in.
enum class LoadOutcome { Succeed, Fail, Pending };

struct LoadResult {
  LoadOutcome outcome = LoadOutcome::Succeed;
  double delaySeconds = 0;  // unscaled time until the load reports
  std::string message;      // failure text
};

class SdkLoop {
 public:
  using TimerId = std::uint64_t;

  // Runs fn from the engine frame hook of the next frame (events never arrive inside the call
  // that caused them, as with a real SDK).
  static void Post(std::function<void()> fn);
  // Runs fn once `seconds` of unscaled time have passed; ad SDKs ignore the game's time scale.
  static TimerId After(double seconds, std::function<void()> fn);
  static void Cancel(TimerId id);

  // The next load's outcome: a queued test outcome if any, otherwise a seeded draw against the
  // failure rate, with a delay drawn from the configured range.
  static LoadResult NextLoad();

  // The surviving root object all test creatives live under ("AdsSdkOverlay").
  static engine::GameObject* Layer();
  // The same root if it exists already; nullptr otherwise (made by nothing).
  static engine::GameObject* LayerIfAny();

  // Test control.
  static void SetFailureRate(double rate);  // 0..1; default 0.1
  static double failureRate();
  static void SetLoadDelay(double minSeconds, double maxSeconds);  // default 0.5..1.5
  static void QueueLoads(LoadOutcome outcome, int count = 1, std::string message = "No fill");
  static int pendingTimers();
};

}  // namespace services::ads_sdk
