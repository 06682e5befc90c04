// cv_core_utils.cpp: the utility bridge's calls and their fallbacks.
#include "framework/core/cv_core_utils.h"

#include <stdexcept>

#include "engine/application.h"
#include "engine/log.h"

namespace corvane {

std::string CVCoreUtils::ReadTextFileFromAssets(const std::string&) {
  return "";
}
std::string CVCoreUtils::GetAppName() {
  return "unknown";
}
std::string CVCoreUtils::GetAppVersion() {
  return "unknown";
}
std::string CVCoreUtils::GetDeviceCRC() {
  return "unknown";
}
std::string CVCoreUtils::EncodeBase64(const std::string&) {
  return "";
}
std::string CVCoreUtils::DecodeBase64(const std::string&) {
  return "";
}

void CVCoreUtils::ShowAlertDialog(const std::string& title, const std::string& desc) {
  if (engine::Application::isEditor()) engine::Debug::LogWarning("[" + title + "]" + desc);
}

std::string CVCoreUtils::ShareText(const std::string& title, const std::string& desc,
                                   const std::string& url) {
  if (title.empty()) return desc + " " + url;
  return "【" + title + "】\n" + desc + " " + url;
}

void CVCoreUtils::SocialShare(const std::string&, const std::string&, const std::string&,
                              const std::string&) {
  throw std::runtime_error("no Android runtime for " + std::string(JAVA_CLASS));
}

}  // namespace corvane
