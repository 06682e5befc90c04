// analytics_sdk.h: stand-in for the mobile analytics SDK (start, set user, set server, stop).
// In the android profile each call is appended as one JSON line to
// <data-dir>/android/analytics.jsonl; elsewhere the SDK is absent and calls are ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"

namespace services::analytics_sdk {

enum class UserType { Registered, Anonymous };
enum class Sex { Male, Female, Unknown };

class AnalyticsSdk {
 public:
  // Absent texts are written as null.
  using Text = std::optional<std::string>;

  static void Start(const Text& appId, const Text& channel, const Text& version,
                    bool requestPermission);
  static void SetUser(const Text& userId, UserType type, Sex sex, int age, const Text& userName);
  static void SetServer(const Text& server);
  static void Stop();

  // The calls logged so far, oldest first (unreadable lines are skipped).
  static std::vector<engine::Json> ReadCalls();
  static std::string LogPath();
};

}  // namespace services::analytics_sdk
