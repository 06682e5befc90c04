// application.cpp: app facts set from the command line.
#include "engine/application.h"

#include <filesystem>

#include "engine/log.h"

namespace engine {
namespace {
Application::Config g_cfg;
std::vector<std::string> g_urls;
bool g_quit = false;
}  // namespace

void Application::Configure(const Config& c) {
  g_cfg = c;
  g_urls.clear();
  g_quit = false;
  if (!g_cfg.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(g_cfg.dataDir, ec);
  }
}
const Application::Config& Application::config() {
  return g_cfg;
}
void Application::SetOnline(bool online) {
  g_cfg.online = online;
}

RuntimePlatform Application::platform() {
  return g_cfg.platform;
}
bool Application::isEditor() {
  return g_cfg.platform == RuntimePlatform::Editor;
}
std::string Application::systemLanguage() {
  return g_cfg.language;
}
NetworkReachability Application::internetReachability() {
  return g_cfg.online ? NetworkReachability::ReachableViaLocalArea
                      : NetworkReachability::NotReachable;
}
const std::string& Application::persistentDataPath() {
  return g_cfg.dataDir;
}
const std::string& Application::dataDirectory() {
  return g_cfg.dataDir;
}
const std::string& Application::assetsPath() {
  return g_cfg.assetsDir;
}
void Application::OpenURL(const std::string& url) {
  g_urls.push_back(url);
  Debug::Log("Application.OpenURL " + url);
}
const std::vector<std::string>& Application::openedUrls() {
  return g_urls;
}
void Application::Quit() {
  g_quit = true;
}
bool Application::quitRequested() {
  return g_quit;
}
const std::string& Application::productName() {
  static const std::string n = "deskpick";
  return n;
}
const std::string& Application::version() {
  static const std::string v = "0.1.0";
  return v;
}

const char* PlatformName(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::Android:
      return "android";
    case RuntimePlatform::IPhone:
      return "ios";
    case RuntimePlatform::Desktop:
      return "desktop";
    default:
      return "editor";
  }
}

}  // namespace engine
