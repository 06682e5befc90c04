// language.cpp: language tags read as one of the game's four languages.
#include "engine/language.h"

#include "engine/application.h"

namespace engine {
namespace {

// Letters are folded by ASCII range, so the result does not depend on the C locale: "zh_TW"
// becomes "zh-tw", the form LanguageOf compares against.
std::string Normal(std::string_view tag) {
  std::string out(tag);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c == '_') c = '-';
  }
  return out;
}

// A prefix counts only at a subtag boundary: "zh-hant-hk" is under "zh-hant", but "jam" is not
// under "ja". The size test comes first so that the index stays in range.
bool IsOrUnder(const std::string& tag, std::string_view prefix) {
  return tag == prefix ||
         (tag.size() > prefix.size() && tag.starts_with(prefix) && tag[prefix.size()] == '-');
}

}  // namespace

Language LanguageOf(std::string_view raw) {
  const std::string tag = Normal(raw);
  // The traditional tags must be tested before plain "zh", which would also match "zh-tw" and
  // return simplified.
  if (IsOrUnder(tag, "zh-hant") || IsOrUnder(tag, "zh-tw") || IsOrUnder(tag, "zh-hk") ||
      IsOrUnder(tag, "zh-mo") || tag == "chinesetraditional")
    return Language::TraditionalChinese;
  if (IsOrUnder(tag, "zh") || tag == "chinese" || tag == "chinesesimplified")
    return Language::SimplifiedChinese;
  if (IsOrUnder(tag, "ja") || tag == "japanese") return Language::Japanese;
  return Language::English;
}

const char* LanguageTag(Language language) {
  switch (language) {
    case Language::SimplifiedChinese:
      return "zh-Hans";
    case Language::TraditionalChinese:
      return "zh-Hant";
    case Language::Japanese:
      return "ja";
    case Language::English:
      return "en";
  }
  // Reached only by a value outside the enum, since the switch returns for each enumerator.
  return "zh-Hans";
}

Language CurrentLanguage() {
  return LanguageOf(Application::systemLanguage());
}

}  // namespace engine
