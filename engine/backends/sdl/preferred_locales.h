// preferred_locales.h: the user's languages in order of preference, from the environment's
// message locale and SDL's preferred locales.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct LocaleTag {
  std::string language;  // ISO 639, lower case ("ja", "zh")
  std::string country;   // ISO 3166, upper case, may be empty ("TW")
};

// POSIX's order first: LANGUAGE (a colon list), then the first set of LC_ALL, LC_MESSAGES
// and LANG. SDL 2's own Unix query reads only LANG and then
// LANGUAGE; its list follows, which is what other platforms (the browser) report.
std::vector<LocaleTag> PreferredLocales();

// "ja_JP.UTF-8@euro" -> {"ja", "JP"}; "C", "POSIX" and "" give an empty language.
LocaleTag ParseLocale(const std::string& text);

}  // namespace engine
