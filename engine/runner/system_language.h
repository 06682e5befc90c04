// system_language.h: the game's language when the command line names none.
#pragma once

#include <string>
#include <vector>

#include "engine/backends/sdl/preferred_locales.h"

namespace engine {

// The first of the user's languages the game has: "ja", "zh-Hant" (Taiwan, Hong Kong, Macau),
// "zh-Hans" or "en"; "zh-Hans" when none is.
std::string LanguageFor(const std::vector<LocaleTag>& preferred);
// LanguageFor(PreferredLocales()), or the browser's language on the web.
std::string SystemLanguage();

}  // namespace engine
