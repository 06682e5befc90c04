// system_language_test.cpp: the game's language from the environment's locale variables, in
// POSIX's order of precedence, and from any list of preferred locales.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/runner/system_language.h"

namespace {

class ScopedLocaleEnv {
 public:
  explicit ScopedLocaleEnv(const std::map<std::string, std::string>& set) {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
      ::unsetenv(name);
    }
    for (const auto& [k, v] : set) ::setenv(k.c_str(), v.c_str(), 1);
  }
  ~ScopedLocaleEnv() {
    for (const auto& [k, v] : saved_) {
      if (v)
        ::setenv(k.c_str(), v->c_str(), 1);
      else
        ::unsetenv(k.c_str());
    }
  }

 private:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG",
                                           "SDL_PREFERRED_LOCALES"};
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(SystemLanguage, FollowsTheMessageLocaleAndLanguageListBeforeLang) {
  struct Case {
    std::map<std::string, std::string> env;
    const char* want;
  } cases[] = {
      {{{"LANG", "ja_JP.UTF-8"}}, "ja"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}}, "ja"},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, "en"},
      {{{"LC_ALL", "zh_TW.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "zh-Hant"},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_HK:en"}}, "zh-Hant"},
      // Languages the game lacks are passed over for the next one the user reads.
      {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr:de:ja"}}, "ja"},
      {{{"LANG", "zh_CN.UTF-8"}}, "zh-Hans"},
      // Only Chinese reads Chinese: any other language gets the English texts.
      {{{"LANG", "de_DE.UTF-8"}}, "en"},
      {{{"LANG", "ko_KR.UTF-8"}, {"LANGUAGE", "ko:fr"}}, "en"},
      {{{"LANG", "C"}}, "zh-Hans"},
      {{}, "zh-Hans"},
  };
  for (const Case& c : cases) {
    ScopedLocaleEnv env(c.env);
    std::string what;
    for (const auto& [k, v] : c.env) what += k + "=" + v + " ";
    EXPECT_EQ(engine::SystemLanguage(), c.want) << what;
  }
}

TEST(SystemLanguage, LocaleNamesAreReadWithTheirCountryAndWithoutCodesetOrModifier) {
  EXPECT_EQ(engine::ParseLocale("ja_JP.UTF-8@euro").language, "ja");
  EXPECT_EQ(engine::ParseLocale("zh-tw").country, "TW");
  EXPECT_EQ(engine::ParseLocale("POSIX").language, "");
  EXPECT_EQ(engine::LanguageFor({{"zh", "HANT"}}), "zh-Hant");
  EXPECT_EQ(engine::LanguageFor({{"ko", "KR"}, {"en", ""}}), "en");
}

}  // namespace
