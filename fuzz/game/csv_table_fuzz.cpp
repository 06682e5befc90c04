// csv_table_fuzz.cpp: libFuzzer target: the question and collection table parsers on arbitrary
// text, checked against a plain reading of the cell and line rules and their skip warnings.
// Run: fuzz_game fuzz/game/corpus
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "fuzz/fuzz_context.h"
#include "game/csv_table.h"
#include "game/stores.h"

namespace {

constexpr std::string_view kQTable = "Q表";
constexpr std::string_view kSTable = "S表";

std::vector<std::string> g_warnings;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == sep) {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

bool Space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// One optional sign, decimal digits, white space on either side, 32-bit range.
std::optional<std::int32_t> RefInt(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && Space(s[b])) ++b;
  while (e > b && Space(s[e - 1])) --e;
  bool neg = false;
  if (b < e && (s[b] == '+' || s[b] == '-')) neg = s[b++] == '-';
  if (b == e) return std::nullopt;
  std::int64_t v = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v = v * 10 + (s[i] - '0');
    if (v > std::int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (neg) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return std::nullopt;
  return std::int32_t(v);
}

// Rows as the rules read them, the line numbers (1-based) that must be skipped, and how many
// non-blank lines the stop at an empty first cell leaves unread.
template <class Row, class Make>
std::vector<Row> RefTable(std::string_view text, Make make, std::vector<int>& skipped,
                          int& ignored) {
  std::vector<Row> rows;
  ignored = 0;
  const auto lines = Split(text, '\n');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto cells = Split(lines[i], ',');
    if (cells[0].empty()) {
      for (std::size_t j = i + 1; j < lines.size(); ++j) {
        bool blank = true;
        for (char ch : lines[j]) blank = blank && Space(ch);
        ignored += !blank;
      }
      break;
    }
    std::optional<Row> r;
    if (cells.size() >= 7) r = make(cells);
    if (r) {
      rows.push_back(*r);
    } else {
      skipped.push_back(int(i) + 1);
    }
  }
  return rows;
}

std::optional<game::Q> MakeQ(const std::vector<std::string_view>& c) {
  auto id = RefInt(c[0]), weight = RefInt(c[1]), lo = RefInt(c[2]), hi = RefInt(c[3]),
       num = RefInt(c[6]);
  if (!id || !weight || !lo || !hi || !num) return std::nullopt;
  return game::Q{*id, *weight, *lo, *hi, std::string(c[4]), std::string(c[5]), *num};
}

std::optional<game::S> MakeS(const std::vector<std::string_view>& c) {
  return game::S{std::string(c[0]), std::string(c[1]), std::string(c[2]), std::string(c[3]),
                 std::string(c[4]), std::string(c[5]), std::string(c[6])};
}

// Each skipped line gave one warning naming the table and that line, in order; then one for
// the lines left unread, naming their count.
void CheckWarnings(std::string_view table, const std::vector<int>& skipped, int ignored) {
  Check(g_warnings.size() == skipped.size() + (ignored > 0));
  for (std::size_t i = 0; i < skipped.size(); ++i) {
    const std::string want = "\"" + std::string(table) + "\" line " + std::to_string(skipped[i]);
    Check(g_warnings[i].find(want + " ") != std::string::npos);
  }
  if (ignored > 0)
    Check(g_warnings.back().find(": " + std::to_string(ignored) + " more non-empty lines") !=
          std::string::npos);
  g_warnings.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::FuzzContext({game::MakeStores});
  static const bool ready = [] {
    engine::SetLogEcho(false);
    engine::LogEvents::Subscribe([](const std::string& m, const std::string&, engine::LogType t) {
      if (t == engine::LogType::Warning) g_warnings.push_back(m);
    });
    return true;
  }();
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  g_warnings.clear();

  // Cells: the exact text between commas, nothing lost or added.
  const auto cells = game::SplitCells(text);
  std::string joined;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    Check(cells[i].find(',') == std::string_view::npos);
    joined += (i ? "," : "") + std::string(cells[i]);
  }
  Check(joined == text);
  if (size <= 64) Check(game::ParseIntCell(text) == RefInt(text));

  std::vector<int> skippedQ, skippedS;
  int ignoredQ = 0, ignoredS = 0;
  const auto q = game::ParseQuestionTable(text, kQTable);
  Check(q == RefTable<game::Q>(text, MakeQ, skippedQ, ignoredQ));
  CheckWarnings(kQTable, skippedQ, ignoredQ);
  const auto s = game::ParseCollectionTable(text, kSTable);
  Check(s == RefTable<game::S>(text, MakeS, skippedS, ignoredS));
  CheckWarnings(kSTable, skippedS, ignoredS);

  // A final line feed changes nothing.
  if (text.empty() || text.back() != '\n') {
    Check(game::ParseQuestionTable(text + "\n", kQTable) == q);
    Check(game::ParseCollectionTable(text + "\n", kSTable) == s);
    g_warnings.clear();
  }
  return 0;
}
