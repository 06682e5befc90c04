// texts.h: the game's own texts in the player's language, and the collection's translations.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/language.h"
#include "game/save_data.h"

namespace game {

// The string table among the text resources: a header "id<TAB>zh-Hans<TAB>..." naming the
// languages, then one text id a line with a text per language (\n a line break, \\ a
// backslash); '#' starts a comment line. The zh-Hans column is the source.
inline constexpr const char* kStringTable = "strings.tsv";

struct StringTable {
  // Per id, its text in each language of engine::kLanguages; "" where it has none.
  std::map<std::string, std::array<std::string, 4>, std::less<>> rows;
};
// Lines that cannot be read (no id, a repeated id, more cells than the header) are skipped
// with a warning naming the table and the line.
StringTable ParseStringTable(std::string_view text, std::string_view tableName);

// Text `id` in the player's language (engine::CurrentLanguage()). A text the language lacks
// is the zh-Hans one, with one warning per id when the table is read; an id the table lacks is
// shown as the id itself, with one error.
const std::string& Text(std::string_view id);
// Text(id) with "{0}" replaced by `arg`.
std::string Text(std::string_view id, std::string_view arg);
// Text `id` in `language`, on the same terms.
const std::string& Text(std::string_view id, engine::Language language);

// The hiring stamp's sprite, whose words are in `language`: 内定 (simplified Chinese and
// Japanese), 內定 (traditional Chinese) or HIRED.
const char* HiredStampSprite(engine::Language language);

// The companion of a shipped table in another language: "<table>.<tag>" ("... _図鑑.en").
std::string CompanionTable(std::string_view table, engine::Language language);

// The collection rows as a reader of `language` sees them: each row with the texts (id,
// names, descriptions) of its row in the companion table, matched by the two sprite names.
// A companion that is missing, a row it lacks and a text left empty keep the zh-Hans text,
// with one warning naming the table and the row's id. zh-Hans rows come back as they are.
std::vector<S> TranslateCollection(const std::vector<S>& rows, std::string_view table,
                                   engine::Language language);

}  // namespace game
