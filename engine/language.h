// language.h: which of the game's four languages a language tag reads in.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The languages the app's texts are written in.
enum class Language { SimplifiedChinese, TraditionalChinese, Japanese, English };

// The one choice every text of the app follows: zh-Hant, zh-TW, zh-HK and zh-MO (and tags
// under them) read traditional Chinese; any other zh simplified; ja Japanese; everything else,
// the empty tag included, English. Case and '_' or '-' do not matter; the platform's language
// names ("Chinese", "ChineseTraditional", "Japanese") are read too.
Language LanguageOf(std::string_view tag);
// "zh-Hans", "zh-Hant", "ja" or "en".
const char* LanguageTag(Language language);
// LanguageOf(Application::systemLanguage()).
Language CurrentLanguage();

// Every language, in the order of the enum.
inline constexpr Language kLanguages[] = {Language::SimplifiedChinese, Language::TraditionalChinese,
                                          Language::Japanese, Language::English};

}  // namespace engine
