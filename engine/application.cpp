// application.cpp: app facts set from the command line.
#include "engine/application.h"

#include <filesystem>

#include "engine/context.h"
#include "engine/log.h"

namespace engine {
namespace {
// Holds the app's settings, opened URLs, URL opener and quit flag in one record per run.
// MakeApplicationStore creates that record in the current Context, and the static Application
// methods read or change it through facts(). Configure loads the settings at start, and later
// calls such as SetOnline, OpenURL and Quit update the same record.
struct Facts {
  Application::Config cfg;
  std::vector<std::string> urls;
  Application::UrlOpener urlOpener;
  bool quit = false;
};
Facts& facts() {
  return PerRun<Facts>();
}
}  // namespace

namespace detail {
void MakeApplicationStore() {
  Context::Current().Make<Facts>();
}
}  // namespace detail

void Application::Configure(const Config& c) {
  facts().cfg = c;
  facts().urls.clear();
  // The URL list and quit flag start afresh with each Configure, but an opener set earlier stays
  // in place.
  facts().quit = false;
  if (!facts().cfg.dataDir.empty()) {
    std::error_code ec;
    // With the error_code overload, a directory that cannot be created does not throw.
    std::filesystem::create_directories(facts().cfg.dataDir, ec);
  }
}
const Application::Config& Application::config() {
  return facts().cfg;
}
void Application::SetOnline(bool online) {
  facts().cfg.online = online;
}

RuntimePlatform Application::platform() {
  return facts().cfg.platform;
}
bool Application::isEditor() {
  return facts().cfg.platform == RuntimePlatform::Editor;
}
std::string Application::systemLanguage() {
  return facts().cfg.language;
}
NetworkReachability Application::internetReachability() {
  // Being online is a single flag, so the carrier value is not reported from here.
  return facts().cfg.online ? NetworkReachability::ReachableViaLocalArea
                            : NetworkReachability::NotReachable;
}
const std::string& Application::persistentDataPath() {
  return facts().cfg.dataDir;
}
const std::string& Application::dataDirectory() {
  return facts().cfg.dataDir;
}
const std::string& Application::assetsPath() {
  return facts().cfg.assetsDir;
}
void Application::OpenURL(const std::string& url) {
  // Recorded before the opener runs, so openedUrls lists the address with or without one.
  facts().urls.push_back(url);
  Debug::Log("Application.OpenURL " + url);
  if (facts().urlOpener) facts().urlOpener(url);
}
void Application::SetUrlOpener(UrlOpener opener) {
  facts().urlOpener = std::move(opener);
}
bool Application::opensUrls() {
  return bool(facts().urlOpener);
}
const std::vector<std::string>& Application::openedUrls() {
  return facts().urls;
}
void Application::Quit() {
  // Only raises a flag; the caller's loop has to poll quitRequested to end the run.
  facts().quit = true;
}
bool Application::quitRequested() {
  return facts().quit;
}
const std::string& Application::productName() {
  return facts().cfg.name;
}
const std::string& Application::version() {
  return facts().cfg.version;
}

const char* PlatformName(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::Android:
      return "android";
    case RuntimePlatform::IPhone:
      return "ios";
    case RuntimePlatform::Desktop:
      return "desktop";
    case RuntimePlatform::Web:
      return "web";
    default:
      return "editor";
  }
}

}  // namespace engine
