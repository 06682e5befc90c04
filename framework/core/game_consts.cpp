// game_consts.cpp: the settings asset and the store links built from it.
#include "framework/core/game_consts.h"

#include <algorithm>
#include <optional>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "framework/core/framework_utils.h"
#include "framework/stores.h"

namespace corvane {
namespace {

// Builds store and review links from settings that are read once and then cached. The first
// Settings() call loads the asset text, ParseSettings() checks it member by member over the
// built-in defaults, and the result stays in a per-run slot until ReloadSettings() empties it.
// Both link builders go through Settings(), so whichever runs first triggers the load.
struct Loaded {
  std::optional<GameConstsSettings> settings;
};
std::optional<GameConstsSettings>& loaded() {
  return engine::PerRun<Loaded>().settings;
}

bool IsDigits(std::string_view s) {
  // The empty check matters because all_of is true for an empty range; "12a" fails on its last
  // character.
  return !s.empty() && s.size() <= 20 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A DNS host name: letters, digits, dots and hyphens, not starting or ending with either.
bool IsHost(std::string_view s) {
  if (s.empty() || s.size() > 253) return false;
  auto ok = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
  };
  if (!std::all_of(s.begin(), s.end(), ok)) return false;
  auto edge = [](char c) { return c == '.' || c == '-'; };
  return !edge(s.front()) && !edge(s.back());
}

// An http(s) address without spaces or control characters.
bool IsWebAddress(std::string_view s) {
  const bool scheme = s.starts_with("https://") || s.starts_with("http://");
  return scheme && s.size() < 2048 && std::none_of(s.begin(), s.end(), [](char c) {
           // The cast keeps UTF-8 bytes from 0x80 up out of the control range; as signed chars
           // they would be negative and count as <= 0x20.
           return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
         });
}

void ReadMember(const OJson& j, const char* name, bool (*valid)(std::string_view),
                std::string& field) {
  // The name must match exactly, case included, unlike record reading in FrameworkUtils; an absent
  // member keeps the default without a warning.
  auto it = j.find(name);
  if (it == j.end()) return;
  // The type test must come first, since get_ref throws on a value that is not a string.
  if (!it->is_string() || !valid(it->get_ref<const std::string&>())) {
    engine::Debug::LogWarning(std::string("[GameConsts]") + GameConsts::kSettingsAsset +
                              ": ignoring " + name + " " + it->dump() + ", keeping \"" + field +
                              "\"");
    return;
  }
  field = it->get<std::string>();
}

}  // namespace

GameConstsSettings GameConsts::ParseSettings(std::string_view text) {
  GameConstsSettings s;
  OJson j;
  try {
    j = engine::ParseJson(json::StripBom(text));
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("[GameConsts]") + kSettingsAsset + ": " + e.what());
    return s;
  }
  if (!j.is_object()) {
    engine::Debug::LogError(std::string("[GameConsts]") + kSettingsAsset + ": not a JSON object");
    return s;
  }
  // Each member is judged alone, so one rejected value does not discard the others.
  ReadMember(j, "IOS_APPSTORE_APP_ID", IsDigits, s.IOS_APPSTORE_APP_ID);
  ReadMember(j, "AppStoreHost", IsHost, s.AppStoreHost);
  ReadMember(j, "ReviewHost", IsHost, s.ReviewHost);
  ReadMember(j, "MakerWebsite", IsWebAddress, s.MakerWebsite);
  return s;
}

const GameConstsSettings& GameConsts::Settings() {
  if (!loaded()) {
    auto text = engine::Resources::TryLoadText(kSettingsAsset);
    // A missing asset caches the defaults too, so it is not looked for again before
    // ReloadSettings().
    loaded() = text ? ParseSettings(*text) : GameConstsSettings{};
  }
  return *loaded();
}

void GameConsts::ReloadSettings() {
  // References handed out earlier by Settings() dangle after this; fetch them again.
  loaded().reset();
}

std::string GameConsts::InfoUrlFor(engine::RuntimePlatform platform) {
  const auto& s = Settings();
  switch (platform) {
    case engine::RuntimePlatform::Android:
      return std::string("market://details?id=") + BUNDLE_ID;
    case engine::RuntimePlatform::IPhone:
      return "itms-apps://" + s.AppStoreHost + "/app/id" + s.IOS_APPSTORE_APP_ID;
    default:
      return s.MakerWebsite;
  }
}

std::string GameConsts::ReviewUrlFor(engine::RuntimePlatform platform) {
  const auto& s = Settings();
  switch (platform) {
    case engine::RuntimePlatform::Android:
      return InfoUrlFor(platform);
    case engine::RuntimePlatform::IPhone:
      return "https://" + s.ReviewHost +
             "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=" + s.IOS_APPSTORE_APP_ID +
             "&pageNumber=0&sortOrdering=2&mt=8";
    default:
      return s.MakerWebsite;
  }
}

}  // namespace corvane

void corvane::stores::GameConsts(engine::Context& c) {
  c.Make<corvane::Loaded>();
}
