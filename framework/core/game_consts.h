// game_consts.h: the game's store identity and its store-page and review links per platform.
#pragma once

#include <string>
#include <string_view>

#include "engine/application.h"

namespace corvane {

// The store id, the store hosts and the maker's website are settings: the packaged asset
// "GameConsts.json" may override any of them; a missing file or member keeps the default.
struct GameConstsSettings {
  std::string IOS_APPSTORE_APP_ID = "1564803927";
  std::string AppStoreHost = "itunes.apple.com";  // store page, itms-apps scheme
  std::string ReviewHost = "itunes.apple.com";    // review page, https
  std::string MakerWebsite = "https://www.veltodev.com";
};

// The game's store identity and links.
class GameConsts {
 public:
  static constexpr const char* BUNDLE_ID = "com.veltodev.deskpick";
  static constexpr const char* kSettingsAsset = "GameConsts.json";

  static const std::string& IOS_APPSTORE_APP_ID() { return Settings().IOS_APPSTORE_APP_ID; }
  // The links for the running platform.
  static std::string GAME_INFO_URL() { return InfoUrlFor(engine::Application::platform()); }
  static std::string GAME_REVIEW_URL() { return ReviewUrlFor(engine::Application::platform()); }

  static std::string InfoUrlFor(engine::RuntimePlatform platform);
  static std::string ReviewUrlFor(engine::RuntimePlatform platform);

  // Read from the asset on first use and kept.
  static const GameConstsSettings& Settings();
  // Members that are not strings of the right form are reported and keep their default, so a
  // bad setting can never put foreign text into a store link.
  static GameConstsSettings ParseSettings(std::string_view text);
  // Forgets the settings read; the next use reads the asset again (tests).
  static void ReloadSettings();
};

}  // namespace corvane
