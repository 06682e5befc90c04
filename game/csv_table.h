// csv_table.h: the two shipped CSV tables: plain comma cells, header dropped, empty first cell
// ends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save_data.h"

namespace game {

// Cells of one line: the exact text between commas (no quoting, no trimming).
std::vector<std::string_view> SplitCells(std::string_view line);

// A decimal integer cell: optional sign, white space allowed on either side, 32-bit range.
std::optional<std::int32_t> ParseIntCell(std::string_view cell);

// Rows up to the first line whose first cell is empty. A line with fewer than seven cells or a
// bad integer cell is skipped with a warning that names `tableName` and the line number.
// The stop at an empty first cell warns once when non-blank lines follow it.
//
// With `rules`, a question the game screen cannot show is skipped the same way: `num` below 2
// (no odd one out) or above the grid's slots, or a `correctImg` / `missImg` with no sprite.
struct QuestionRules {
  int maxNum = 0;
  std::function<bool(const std::string&)> spriteExists;
};
std::vector<Q> ParseQuestionTable(std::string_view text, std::string_view tableName,
                                  const QuestionRules* rules = nullptr);
std::vector<S> ParseCollectionTable(std::string_view text, std::string_view tableName);

}  // namespace game
