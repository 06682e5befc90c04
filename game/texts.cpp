// texts.cpp: the string table read once per language, and the collection's companion tables.
#include "game/texts.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "game/csv_table.h"
#include "game/stores.h"

namespace game {
namespace {

using engine::Language;

// The enum's value is the index into a row's four cells and into TextStore::languages, so each
// Language must stay within 0 to 3.
std::size_t Column(Language l) {
  return std::size_t(l);
}

// Empty pieces are kept, so a cell's position still names its column: "a<TAB><TAB>b" gives "a", ""
// and "b". There is at least one piece even for an empty line, which lets callers use front(). The
// pieces are views into the caller's text.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> out;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return out;
    start = tab + 1;
  }
}

// Tabs and line ends separate cells and rows, so a text writes them as \t and \n. One pass from
// the left: two backslashes followed by n give a backslash and an n, not a line break. Any other
// backslash, or one at the very end, stays as written.
std::string Unescape(std::string_view cell) {
  std::string out;
  out.reserve(cell.size());
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size()) {
      const char next = cell[i + 1];
      if (next == 'n' || next == 't' || next == '\\') {
        out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        ++i;
        continue;
      }
    }
    out += cell[i];
  }
  return out;
}

void Warn(std::string_view table, const std::string& what) {
  engine::Debug::LogWarning("[Texts]table \"" + std::string(table) + "\" " + what);
}

// The texts of one language, read from the table when first asked for.
struct LoadedTexts {
  bool loaded = false;
  std::unordered_map<std::string, std::string> texts;
  // Text returns references to these entries; a set's nodes do not move as more ids are added.
  std::set<std::string, std::less<>> unknown;  // ids asked for that the table lacks
};

struct TextStore {
  std::optional<StringTable> table;
  LoadedTexts languages[4];
};

// Parses the table at the first request for any language, then builds the map of the wanted one,
// with gaps already filled from zh-Hans. Later calls return at the flag.
LoadedTexts& Loaded(Language want) {
  TextStore& store = engine::PerRun<TextStore>();
  LoadedTexts& t = store.languages[Column(want)];
  if (t.loaded) return t;
  t.loaded = true;
  if (!store.table) {
    // Set before the file is tried: if it is not found, an empty table remains, so the load and
    // its error are not repeated for each language.
    store.table.emplace();
    if (const auto text = engine::Resources::TryLoadText(kStringTable))
      *store.table = ParseStringTable(*text, kStringTable);
    else
      engine::Debug::LogError(std::string("[Texts]table \"") + kStringTable +
                              "\" not found; texts show their ids");
  }
  const StringTable& table = *store.table;
  const std::size_t col = Column(want), source = Column(Language::SimplifiedChinese);
  for (const auto& [id, cells] : table.rows) {
    // An empty zh-Hans cell is taken as it is, since there is nothing to fall back on.
    if (!cells[col].empty() || col == source) {
      t.texts.emplace(id, cells[col]);
      continue;
    }
    Warn(kStringTable, std::string("has no ") + engine::LanguageTag(want) + " text for \"" + id +
                           "\"; the zh-Hans text is shown");
    t.texts.emplace(id, cells[source]);
  }
  return t;
}

}  // namespace

// The first line that is neither blank nor a # comment is the header, and it decides which
// language each later cell belongs to. A bad row is skipped with a warning; a bad header gives an
// empty table.
StringTable ParseStringTable(std::string_view text, std::string_view tableName) {
  StringTable out;
  // Which column of each line holds which language; npos for columns the game does not read.
  std::vector<std::size_t> columns;
  bool header = true;
  int lineNo = 0;
  // The last line needs no line end: its end becomes text.size(), and pos then passes it and stops
  // the loop.
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before any line is skipped, so warnings give the line's place in the file.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const auto cells = SplitTabs(line);
    if (header) {
      header = false;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        std::size_t col = std::string_view::npos;
        for (Language l : engine::kLanguages)
          if (cells[i] == engine::LanguageTag(l)) col = Column(l);
        // The first column holds the id, whatever its heading.
        columns.push_back(i == 0 ? std::string_view::npos : col);
      }
      if (cells.front() != "id" ||
          std::find(columns.begin(), columns.end(), Column(Language::SimplifiedChinese)) ==
              columns.end()) {
        Warn(tableName, "has no header \"id<TAB>zh-Hans...\"; no text is read");
        return out;
      }
      continue;
    }
    const std::string id(cells.front());
    // A row may be shorter than the header; its remaining cells stay empty and Loaded falls back
    // for them. A longer one would index past columns.
    if (id.empty() || cells.size() > columns.size()) {
      Warn(tableName, "line " + std::to_string(lineNo) + " skipped: " +
                          (id.empty() ? "no id" : "more cells than the header names"));
      continue;
    }
    std::array<std::string, 4> texts;
    for (std::size_t i = 1; i < cells.size(); ++i)
      if (columns[i] != std::string_view::npos) texts[columns[i]] = Unescape(cells[i]);
    if (!out.rows.emplace(id, std::move(texts)).second)
      Warn(tableName, "line " + std::to_string(lineNo) + " skipped: \"" + id +
                          "\" is there before; the first is kept");
  }
  return out;
}

const std::string& Text(std::string_view id) {
  return Text(id, engine::CurrentLanguage());
}

// An unknown id comes back as its own text, with one error per id and language. The reference
// points into the per-run store, so it must not outlive that.
const std::string& Text(std::string_view id, Language language) {
  LoadedTexts& t = Loaded(language);
  if (auto it = t.texts.find(std::string(id)); it != t.texts.end()) return it->second;
  auto [at, fresh] = t.unknown.emplace(id);
  if (fresh)
    engine::Debug::LogError(std::string("[Texts]table \"") + kStringTable + "\" has no text \"" +
                            std::string(id) + "\"");
  return *at;
}

// Only the first {0} is replaced, and a text without one is returned unchanged.
std::string Text(std::string_view id, std::string_view arg) {
  std::string out = Text(id);
  if (const auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, arg);
  return out;
}

const char* HiredStampSprite(Language language) {
  switch (language) {
    case Language::TraditionalChinese:
      return "ui_stamp_hired_zh-Hant";
    case Language::English:
      return "ui_stamp_hired_en";
    default:
      return "ui_stamp_hired";
  }
}

std::string CompanionTable(std::string_view table, Language language) {
  return std::string(table) + "." + engine::LanguageTag(language);
}

// The result keeps the order and number of rows; only names, infos and ids are replaced, cell by
// cell where the companion table has a text.
std::vector<S> TranslateCollection(const std::vector<S>& rows, std::string_view table,
                                   Language language) {
  if (language == Language::SimplifiedChinese) return rows;
  const std::string name = CompanionTable(table, language);
  const auto text = engine::Resources::TryLoadText(name);
  if (!text) {
    engine::Debug::LogWarning("[GameManager]table \"" + name +
                              "\" not found; the collection shows its zh-Hans texts");
    return rows;
  }
  const std::vector<S> translated = ParseCollectionTable(*text, name);
  std::vector<S> out = rows;
  for (S& row : out) {
    const S* match = nullptr;
    // Rows are paired by their two images because the id is itself translated below.
    for (const S& t : translated)
      if (t.image_a == row.image_a && t.image_b == row.image_b) {
        match = &t;
        break;
      }
    if (!match) {
      engine::Debug::LogWarning("[GameManager]table \"" + name + "\" has no row for \"" + row.id +
                                "\"; its zh-Hans texts are shown");
      continue;
    }
    std::string missing;
    auto take = [&](std::string& cell, const std::string& from, const char* column) {
      if (from.empty()) {
        missing += (missing.empty() ? "" : ", ") + std::string(column);
        return;
      }
      cell = from;
    };
    take(row.name_a, match->name_a, "name_a");
    take(row.info_a, match->info_a, "info_a");
    take(row.name_b, match->name_b, "name_b");
    take(row.info_b, match->info_b, "info_b");
    take(row.id, match->id, "id");
    // row.id may already be translated, so the warning takes the source id from the same index in
    // rows.
    if (!missing.empty())
      engine::Debug::LogWarning("[GameManager]table \"" + name + "\" has no " + missing +
                                " for \"" + rows[std::size_t(&row - out.data())].id +
                                "\"; the zh-Hans text is shown");
  }
  return out;
}

}  // namespace game

// Defined here because TextStore is local to this file.
void game::stores::Texts(engine::Context& c) {
  c.Make<game::TextStore>();
}
