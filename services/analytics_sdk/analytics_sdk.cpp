// analytics_sdk.cpp: the analytics calls as JSON lines in the simulated device's data.
#include "services/analytics_sdk/analytics_sdk.h"

#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/log.h"
#include "services/android/android_runtime.h"

namespace services::analytics_sdk {
namespace {

// Turns analytics calls into JSON objects and appends them, one per line, to a log file that
// ReadCalls parses back. Start, SetUser, SetServer and Stop build an object with a "call" name and
// hand it to Append, which writes nothing outside the android profile. An absent text becomes
// null, so it stays distinct from an empty string. No calls are kept in memory; the file is the
// only record.
engine::Json TextValue(const AnalyticsSdk::Text& t) {
  return t ? engine::Json(*t) : engine::Json(nullptr);
}

void Append(const engine::Json& call) {
  if (!services::android::Available()) return;
  const std::string path = AnalyticsSdk::LogPath();
  // A failure to create the directory is not reported on its own; it shows up as a failed write
  // below.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::app | std::ios::binary);
  // Indent -1 keeps the object on one line, which ReadCalls relies on, and the replace handler
  // substitutes invalid UTF-8 where dump would otherwise throw.
  out << call.dump(-1, ' ', false, engine::Json::error_handler_t::replace) << '\n';
  // Flushed before the check so that a write error still hidden by the buffer is seen.
  out.flush();
  if (!out) engine::Debug::LogError("[AnalyticsSdk]cannot write " + path);
}

}  // namespace

std::string AnalyticsSdk::LogPath() {
  return (std::filesystem::path(engine::Application::persistentDataPath()) / "android" /
          "analytics.jsonl")
      .string();
}

void AnalyticsSdk::Start(const Text& appId, const Text& channel, const Text& version,
                         bool requestPermission) {
  engine::Json j;
  j["call"] = "start";
  j["appId"] = TextValue(appId);
  j["channel"] = TextValue(channel);
  j["version"] = TextValue(version);
  j["requestPermission"] = requestPermission;
  Append(j);
}

void AnalyticsSdk::SetUser(const Text& userId, UserType type, Sex sex, int age,
                           const Text& userName) {
  engine::Json j;
  j["call"] = "set_user";
  j["userId"] = TextValue(userId);
  j["userType"] = type == UserType::Registered ? "registered" : "anonymous";
  j["sex"] = sex == Sex::Male ? "male" : sex == Sex::Female ? "female" : "unknown";
  j["age"] = age;
  j["userName"] = TextValue(userName);
  Append(j);
}

void AnalyticsSdk::SetServer(const Text& server) {
  engine::Json j;
  j["call"] = "set_server";
  j["server"] = TextValue(server);
  Append(j);
}

void AnalyticsSdk::Stop() {
  engine::Json j;
  j["call"] = "stop";
  Append(j);
}

std::vector<engine::Json> AnalyticsSdk::ReadCalls() {
  std::vector<engine::Json> calls;
  std::ifstream in(LogPath(), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // Exceptions are off, so a broken line gives a discarded value; a missing file gives an empty
    // list.
    auto j = engine::Json::parse(line, nullptr, false);
    if (!j.is_discarded()) calls.push_back(std::move(j));
  }
  return calls;
}

}  // namespace services::analytics_sdk
