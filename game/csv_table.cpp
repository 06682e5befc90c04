// csv_table.cpp: line and cell splitting for the question and collection tables.
#include "game/csv_table.h"

#include <charconv>
#include <functional>

#include "engine/log.h"

namespace game {
namespace {

// Turns CSV text into question and collection records. ForEachDataLine walks the lines, SplitCells
// cuts each one, and the two table parsers supply a callback that either stores a row or reports
// it through SkipLine and carries on. Cells are views into the caller's text until a record copies
// them, so that text must outlive the parse.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool Blank(std::string_view line) {
  for (char c : line)
    if (!IsSpace(c)) return false;
  return true;
}

// Calls `row(cells, lineNumber)` for every data line up to the first empty first cell.
void ForEachDataLine(std::string_view text, std::string_view tableName,
                     const std::function<void(const std::vector<std::string_view>&, int)>& row) {
  std::size_t pos = text.find('\n');
  if (pos == std::string_view::npos) return;  // only a header
  ++pos;
  int lineNo = 1;
  while (true) {
    ++lineNo;
    std::size_t end = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    auto cells = SplitCells(line);
    // SplitCells returns at least one cell, so front() is valid even for an empty line. Only a
    // zero-length cell stops the table: a line holding just a space goes on to the callback.
    if (cells.front().empty()) {
      // Rows after a stray empty line are lost; say so, once, rather than silently.
      int ignored = 0;
      // Here `at` is the position of a newline, beginning with the one that ends the stopping
      // line. If that line is the last, `end` is npos and nothing is counted.
      for (std::size_t at = end; at != std::string_view::npos;) {
        std::size_t next = text.find('\n', at + 1);
        std::string_view rest = text.substr(
            at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
        if (!Blank(rest)) ++ignored;
        at = next;
      }
      if (ignored > 0)
        engine::Debug::LogWarning("[GameManager]table \"" + std::string(tableName) +
                                  "\" stops at line " + std::to_string(lineNo) +
                                  " (empty first cell): " + std::to_string(ignored) +
                                  " more non-empty lines ignored");
      return;
    }
    row(cells, lineNo);
    // Text that ends in a newline does not leave here: it yields one more, empty line, which stops
    // the loop above without a warning.
    if (end == std::string_view::npos) return;
    pos = end + 1;
  }
}

void SkipLine(std::string_view table, int lineNo, const std::string& why) {
  engine::Debug::LogWarning("[GameManager]table \"" + std::string(table) + "\" line " +
                            std::to_string(lineNo) + " skipped: " + why);
}

}  // namespace

// Empty cells are kept, so positions stay fixed: "a,,b" gives "a", "" and "b", and a trailing
// comma adds an empty last cell.
std::vector<std::string_view> SplitCells(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      out.push_back(line.substr(start));
      return out;
    }
    out.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

std::optional<std::int32_t> ParseIntCell(std::string_view cell) {
  while (!cell.empty() && IsSpace(cell.front())) cell.remove_prefix(1);
  while (!cell.empty() && IsSpace(cell.back())) cell.remove_suffix(1);
  // from_chars takes a minus sign but no plus, so the plus is removed by hand: "+7" becomes 7.
  if (!cell.empty() && cell.front() == '+') {
    cell.remove_prefix(1);
    if (!cell.empty() && cell.front() == '-') return std::nullopt;  // "+-1"
  }
  if (cell.empty()) return std::nullopt;
  std::int32_t v = 0;
  auto [ptr, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
  // The pointer test refuses leftovers such as "12x", where from_chars succeeds after two digits;
  // the error code covers text without digits and values beyond 32 bits.
  if (ec != std::errc() || ptr != cell.data() + cell.size()) return std::nullopt;
  return v;
}

// The checks run in a fixed order and the first failure drops the row, so a bad row gives one
// warning and the following rows are still read. Without rules, only the cell count and the
// integers are checked.
std::vector<Q> ParseQuestionTable(std::string_view text, std::string_view tableName,
                                  const QuestionRules* rules) {
  std::vector<Q> out;
  ForEachDataLine(text, tableName, [&](const std::vector<std::string_view>& c, int lineNo) {
    if (c.size() < 7) {
      SkipLine(tableName, lineNo, std::to_string(c.size()) + " cells, 7 needed");
      return;
    }
    // Indexes count from 0 while the warnings count cells from 1. Cells 4 and 5 hold text, so
    // their places in v stay unused.
    static constexpr int kIntCells[] = {0, 1, 2, 3, 6};
    std::int32_t v[7] = {};
    for (int k : kIntCells) {
      auto n = ParseIntCell(c[k]);
      if (!n) {
        SkipLine(
            tableName, lineNo,
            "cell " + std::to_string(k + 1) + " '" + std::string(c[k]) + "' is not an integer");
        return;
      }
      v[k] = *n;
    }
    Q q{v[0], v[1], v[2], v[3], std::string(c[4]), std::string(c[5]), v[6]};
    if (rules) {
      if (q.num < 2) {
        SkipLine(tableName, lineNo,
                 "cell 7 num " + std::to_string(q.num) + " leaves no odd one out (2 or more)");
        return;
      }
      if (q.num > rules->maxNum) {
        SkipLine(tableName, lineNo,
                 "cell 7 num " + std::to_string(q.num) + " is more than the grid's " +
                     std::to_string(rules->maxNum) + " slots");
        return;
      }
      // An empty function means no sprite check; the limits on num still apply.
      if (rules->spriteExists) {
        for (auto [k, name] : {std::pair{5, &q.correctImg}, std::pair{6, &q.missImg}}) {
          if (!rules->spriteExists(*name)) {
            SkipLine(tableName, lineNo,
                     "cell " + std::to_string(k) + " '" + *name + "' names no sprite");
            return;
          }
        }
      }
    }
    out.push_back(std::move(q));
  });
  return out;
}

// All seven cells are copied as text, untrimmed, so only a short line is skipped here.
std::vector<S> ParseCollectionTable(std::string_view text, std::string_view tableName) {
  std::vector<S> out;
  ForEachDataLine(text, tableName, [&](const std::vector<std::string_view>& c, int lineNo) {
    if (c.size() < 7) {
      SkipLine(tableName, lineNo, std::to_string(c.size()) + " cells, 7 needed");
      return;
    }
    out.push_back(S{std::string(c[0]), std::string(c[1]), std::string(c[2]), std::string(c[3]),
                    std::string(c[4]), std::string(c[5]), std::string(c[6])});
  });
  return out;
}

}  // namespace game
