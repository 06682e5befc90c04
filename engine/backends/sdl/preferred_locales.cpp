// preferred_locales.cpp: the environment's locale variables in POSIX order, then SDL's list.
#include "engine/backends/sdl/preferred_locales.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {

// Builds one list of language tags from the environment and SDL, in order of preference.
// Environment entries without a language are dropped once parsed; a language named by several
// sources appears more than once.
LocaleTag ParseLocale(const std::string& text) {
  const std::string base = text.substr(0, text.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return {};
  const std::size_t sep = base.find_first_of("_-");
  LocaleTag tag{base.substr(0, sep), sep == std::string::npos ? "" : base.substr(sep + 1)};
  for (char& c : tag.language) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : tag.country) c = char(std::toupper(static_cast<unsigned char>(c)));
  return tag;
}

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

std::vector<LocaleTag> PreferredLocales() {
  std::vector<LocaleTag> out;
  std::string messages;
  // The first variable that is not empty decides, even if it yields no language: LC_ALL=C hides
  // LANG=ja_JP and adds nothing.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (messages = Env(name); !messages.empty()) break;
  const std::string list = Env("LANGUAGE");
  // With "ja:en" the entries span 0 to 2 and 3 to 5; then `at` is 6, past the size, and the loop
  // ends.
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t end = std::min(list.find(':', at), list.size());
    if (LocaleTag t = ParseLocale(list.substr(at, end - at)); !t.language.empty()) out.push_back(t);
    at = end + 1;
  }
  if (LocaleTag t = ParseLocale(messages); !t.language.empty()) out.push_back(t);
  if (SDL_Locale* sdl = SDL_GetPreferredLocales()) {
    // SDL marks the end of its array with a null language. The strings are copied before the array
    // is freed.
    for (const SDL_Locale* l = sdl; l->language; ++l)
      out.push_back(ParseLocale(std::string(l->language) +
                                (l->country ? std::string("_") + l->country : "")));
    SDL_free(sdl);
  }
  return out;
}

}  // namespace engine
