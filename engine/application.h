// application.h: facts about the running app (platform profile, language, paths, network).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { Editor, Android, IPhone, Desktop, Web };
enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalArea };

// Facts about the running app: platform, language, data path, network.
class Application {
 public:
  static RuntimePlatform platform();
  static bool isEditor();               // true in the editor profile
  static std::string systemLanguage();  // "zh-Hans", "zh-Hant", "zh", "ja", "en", …
  static NetworkReachability internetReachability();
  static const std::string& persistentDataPath();  // the data directory, created on start
  static const std::string& dataDirectory();       // same as persistentDataPath
  static const std::string& assetsPath();
  // Records the URL and logs it, then hands it to the platform's opener if one is set (the
  // browser opens it in a new tab, the played window in the desktop's browser); headless runs
  // and tests only record.
  static void OpenURL(const std::string& url);
  using UrlOpener = std::function<void(const std::string& url)>;
  static void SetUrlOpener(UrlOpener opener);
  static bool opensUrls();  // whether OpenURL reaches a browser
  static const std::vector<std::string>& openedUrls();
  static void Quit();
  static bool quitRequested();
  static const std::string& productName();  // the app's name (AppDefinition::name)
  static const std::string& version();

  // Set by the app at start (and by tests).
  struct Config {
    RuntimePlatform platform = RuntimePlatform::Editor;
    std::string language = "zh-Hans";
    bool online = true;
    std::string dataDir;
    std::string assetsDir;
    std::string name = "corvane-app";
    std::string version = "0";
  };
  static void Configure(const Config& c);
  static const Config& config();
  static void SetOnline(bool online);
};

const char* PlatformName(RuntimePlatform p);  // "editor", "android", "ios", "desktop", "web"

}  // namespace engine
