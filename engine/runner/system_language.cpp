// system_language.cpp: the user's preferred locales mapped onto the game's languages.
#include "engine/runner/system_language.h"

#include <algorithm>

#if defined(__EMSCRIPTEN__)
#include "engine/backends/web/web_platform.h"
#endif

namespace engine {

std::string LanguageFor(const std::vector<LocaleTag>& preferred) {
  for (const LocaleTag& t : preferred) {
    if (t.language == "ja") return "ja";
    if (t.language == "zh")
      return t.country == "TW" || t.country == "HK" || t.country == "MO" || t.country == "HANT"
                 ? "zh-Hant"
                 : "zh-Hans";
    if (t.language == "en") return "en";
  }
  // A reader of some other language gets the English texts; with no language named at all
  // the game's own Chinese stays.
  const bool named = std::any_of(preferred.begin(), preferred.end(),
                                 [](const LocaleTag& t) { return !t.language.empty(); });
  return named ? "en" : "zh-Hans";
}

std::string SystemLanguage() {
#if defined(__EMSCRIPTEN__)
  return web::BrowserLanguage();
#else
  return LanguageFor(PreferredLocales());
#endif
}

}  // namespace engine
