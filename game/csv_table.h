// csv_table.h: the two shipped CSV tables: plain comma cells, header dropped, empty first cell
// ends.
#pragma once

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
std::vector<Q> ParseQuestionTable(std::string_view text, std::string_view tableName);
std::vector<S> ParseCollectionTable(std::string_view text, std::string_view tableName);

}  // namespace game
