// cv_core_utils.cpp: the utility bridge's Java calls and their fallbacks.
#include "framework/core/cv_core_utils.h"

#include <stdexcept>

#include "engine/application.h"
#include "engine/log.h"
#include "services/android/java_bridge.h"

namespace corvane {
namespace {

namespace jni = services::android;

// Handles made on first use and kept; the class itself is looked up at every call, so a
// missing class fails the call, not the handle.
const jni::AndroidJavaClass& Proxy() {
  static const jni::AndroidJavaClass proxy(CVCoreUtils::JAVA_CLASS);
  return proxy;
}
const jni::AndroidJavaClass& Player() {
  static const jni::AndroidJavaClass player(jni::kPlayerClass);
  return player;
}
// Read anew at every call: the activity can be recreated.
jni::JavaObjectPtr Activity() {
  auto activity = Player().GetStatic<jni::JavaObjectPtr>("currentActivity");
  if (!activity) throw jni::JavaException("java.lang.NullPointerException", "no activity");
  return activity;
}

template <class F>
std::string OrFallback(F&& call, const char* fallback) {
  try {
    return call();
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace

std::string CVCoreUtils::ReadTextFileFromAssets(const std::string& fileName) {
  return OrFallback(
      [&] {
        return Proxy().CallStatic<std::string>("readTextFileFromAssets", Activity(), fileName);
      },
      "");
}

std::string CVCoreUtils::GetAppName() {
  return OrFallback([] { return Proxy().CallStatic<std::string>("getAppName", Activity()); },
                    "unknown");
}

std::string CVCoreUtils::GetAppVersion() {
  return OrFallback([] { return Proxy().CallStatic<std::string>("getAppVersion", Activity()); },
                    "unknown");
}

std::string CVCoreUtils::GetDeviceCRC() {
  return OrFallback([] { return Proxy().CallStatic<std::string>("getDeviceCRC"); }, "unknown");
}

std::string CVCoreUtils::EncodeBase64(const std::string& value) {
  return OrFallback([&] { return Proxy().CallStatic<std::string>("encodeBase64", value); }, "");
}

std::string CVCoreUtils::DecodeBase64(const std::string& value) {
  return OrFallback([&] { return Proxy().CallStatic<std::string>("decodeBase64", value); }, "");
}

void CVCoreUtils::ShowAlertDialog(const std::string& title, const std::string& desc) {
  if (engine::Application::isEditor()) {
    engine::Debug::LogWarning("[" + title + "]" + desc);
    return;
  }
  try {
    Proxy().CallStatic("showAlertDialog", Activity(), title, desc);
  } catch (const std::exception&) {
    // An alert that cannot be shown is dropped; callers go on either way.
  }
}

std::string CVCoreUtils::ShareText(const std::string& title, const std::string& desc,
                                   const std::string& url) {
  if (title.empty()) return desc + " " + url;
  return "【" + title + "】\n" + desc + " " + url;
}

void CVCoreUtils::SocialShare(const std::string& title, const std::string& desc,
                              const std::string& url, const std::string& imagePath) {
  Proxy().CallStatic("openShareDialog", Activity(), ShareText(title, desc, url), imagePath);
}

}  // namespace corvane
