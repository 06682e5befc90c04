// csv_table_test.cpp: the cell and line rules of the two shipped tables.
#include <gtest/gtest.h>

#include "game/csv_table.h"
#include "tests/game/game_test_support.h"

namespace {

using game::ParseCollectionTable;
using game::ParseIntCell;
using game::ParseQuestionTable;

// Has the seven columns of a question row. Its words do not matter to the parser, but a line must
// stand here because the first one is dropped.
const char* kHeader = "id,weight,spawnMin,spawnMax,correctImg,missImg,num\n";

// An empty optional stands for a rejected cell, which keeps a failed parse apart from a real 0.
// The accepted set ends at 2147483647; one more is refused rather than wrapped. White space is
// allowed around the number but not between sign and digits, and trailing text such as in "3a"
// spoils the whole cell.
TEST(IntCell, AcceptsSignAndSurroundingWhiteSpaceOnly) {
  struct Case {
    const char* cell;
    std::optional<int> want;
  } cases[] = {
      {"7", 7},     {"-3", -3},     {"+4", 4},   {" 12 ", 12},
      {"5\r", 5},   {"\t-1\t", -1}, {"0", 0},    {"2147483647", 2147483647},
      {"", {}},     {" ", {}},      {"1.5", {}}, {"3a", {}},
      {"- 1", {}},  {"+-1", {}},    {"1 2", {}}, {"2147483648", {}},
      {"0x10", {}}, {"+", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIntCell(c.cell), c.want) << "cell '" << c.cell << "'";
}

TEST(QuestionTable, HeaderDroppedAndRowsInFileOrder) {
  // The first line is never read, even when it looks like data.
  auto rows = ParseQuestionTable("9,9,9,9,x,y,9\n1,2,3,4,a,b,5\n2,-1,0,7,c,d,36\n", "Q");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (game::Q{1, 2, 3, 4, "a", "b", 5}));
  // Without rules passed in, only the form of the cells is checked, so a spawnMin of -1 and a
  // spawnMax of 0 are accepted.
  EXPECT_EQ(rows[1], (game::Q{2, -1, 0, 7, "c", "d", 36}));
}

// Reading ends at the first line whose first cell is empty, and a blank line counts as one. So a
// blank line right after the header gives no rows even though a good row follows. With CRLF the
// last cell is "4\r", which still parses because number cells ignore white space at their ends.
TEST(QuestionTable, LineEndingsAndTheEndOfTheTable) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t rows;
  } cases[] = {
      {"only a header", "id,w\n", 0},
      {"header without line feed", "id,w", 0},
      {"empty text", "", 0},
      {"trailing line feed", std::string(kHeader) + "1,1,1,1,a,b,4\n", 1},
      {"no trailing line feed", std::string(kHeader) + "1,1,1,1,a,b,4", 1},
      {"stop at an empty first cell", std::string(kHeader) + "1,1,1,1,a,b,4\n,x\n2,1,1,1,a,b,4\n",
       1},
      {"empty first data line", std::string(kHeader) + "\n1,1,1,1,a,b,4\n", 0},
      {"CRLF", "id\r\n1,1,1,1,a,b,4\r\n2,1,1,1,c,d,5\r\n", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseQuestionTable(c.text, "Q").size(), c.rows) << c.name;
}

// Number cells are trimmed but text cells are not: " a " keeps its spaces and "b\r" its carriage
// return, since only a line feed ends a line. The eighth and ninth cells are dropped without
// rejecting the row.
TEST(QuestionTable, CellsAreExactTextAndExtraCellsAreIgnored) {
  auto rows =
      ParseQuestionTable(std::string(kHeader) + " 1 , 2,3 ,4, a ,b\r, 6 ,extra,more\n", "Q");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (game::Q{1, 2, 3, 4, " a ", "b\r", 6}));
}

TEST(QuestionTable, BadLinesAreSkippedWithTheTableAndLineNumber) {
  gametest::LogCapture log;
  auto rows = ParseQuestionTable(std::string(kHeader) +
                                     "1,1,1,1,a,b,4\n"    // line 2
                                     "2,1,1,a,b,4\n"      // line 3: six cells
                                     "3,x,1,1,a,b,4\n"    // line 4: weight not a number
                                     "4,1,1,1,a,b,4.5\n"  // line 5
                                     "5,1,1,1,c,d,9\n",
                                 "问題");
  ASSERT_EQ(rows.size(), 2u);
  // The row after the three bad ones is kept, so the second result has id 5.
  EXPECT_EQ(rows[1].id, 5);
  EXPECT_EQ(log.Count("\"问題\" line 3", engine::LogType::Warning), 1);
  EXPECT_EQ(log.Count("\"问題\" line 4", engine::LogType::Warning), 1);
  EXPECT_EQ(log.Count("\"问題\" line 5", engine::LogType::Warning), 1);
}

// Rows the game screen could not show never reach the deck; each names its line and cell.
TEST(QuestionTable, RowsTheGridCannotShowAreSkippedWithTheirCell) {
  gametest::LogCapture log;
  // The rules are an optional last argument; tests that leave it out get no check of range or
  // sprite names.
  game::QuestionRules rules;
  rules.maxNum = 36;
  // Only "a" and "b" count as existing pictures, so the names "x" and "y" in the rows below must
  // fail.
  rules.spriteExists = [](const std::string& n) { return n == "a" || n == "b"; };
  auto rows = ParseQuestionTable(std::string(kHeader) +
                                     "1,1,1,1,a,b,2\n"   // line 2: smallest playable
                                     "2,1,1,1,a,b,1\n"   // line 3: no odd one out
                                     "3,1,1,1,a,b,0\n"   // line 4
                                     "4,1,1,1,a,b,37\n"  // line 5: more than the slots
                                     "5,1,1,1,x,b,4\n"   // line 6: no such correctImg
                                     "6,1,1,1,a,y,4\n"   // line 7: no such missImg
                                     "7,1,1,1,a,b,36\n",
                                 "问題", &rules);
  std::vector<int> ids;
  for (const auto& q : rows) ids.push_back(q.id);
  // Both limits are inclusive: 2 and 36 pass, while 1 and 37 do not.
  EXPECT_EQ(ids, (std::vector<int>{1, 7}));
  // Cells are numbered from 1, so num is cell 7, correctImg cell 5 and missImg cell 6. For a
  // missing picture the message also quotes the name.
  for (const char* want : {"\"问題\" line 3 skipped: cell 7", "\"问題\" line 4 skipped: cell 7",
                           "\"问題\" line 5 skipped: cell 7", "\"问題\" line 6 skipped: cell 5 'x'",
                           "\"问題\" line 7 skipped: cell 6 'y'"})
    EXPECT_EQ(log.Count(want, engine::LogType::Warning), 1) << want;
  // The total shows that each bad row gives one warning and that the two good rows give none.
  EXPECT_EQ(log.Count("skipped", engine::LogType::Warning), 5);
}

// Data hidden behind an early stop is worth a warning, while trailing blank lines are normal.
// Lines holding just a carriage return or spaces count as blank.
TEST(QuestionTable, AStopWithRowsAfterItWarnsOnceWithTheCount) {
  struct Case {
    const char* name;
    std::string tail;  // after line 2, a good row
    int warnings;
  } cases[] = {
      {"two rows after an empty line", "\n2,1,1,1,a,b,4\n\n3,1,1,1,a,b,4\n", 1},
      {"only blank lines after", "\n\r\n  \n", 0},
      {"the end of the text", "", 0},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps warnings from the previous one out of the count.
    gametest::LogCapture log;
    auto rows = ParseQuestionTable(std::string(kHeader) + "1,1,1,1,a,b,4\n" + c.tail, "Q");
    EXPECT_EQ(rows.size(), 1u) << c.name;
    EXPECT_EQ(log.Count("ignored", engine::LogType::Warning), c.warnings) << c.name;
  }
  gametest::LogCapture log;
  ParseCollectionTable("h\nNo.1,a,b,c,d,e,f\n,\nNo.2,a,b,c,d,e,f\nNo.3,a,b,c,d,e,f", "S");
  EXPECT_EQ(log.Count("\"S\" stops at line 3 (empty first cell): 2 more non-empty lines ignored",
                      engine::LogType::Warning),
            1);
}

// The carriage return of a CRLF file stays in the last text cell, so info_b ends in "\r". Inner
// spaces and the "@" are kept as well. The second row has six cells, one short, and is skipped.
TEST(CollectionTable, TextCellsKeepEverythingIncludingACarriageReturn) {
  auto rows = ParseCollectionTable(
      "id,image_a,name_a,info_a,image_b,name_b,info_b\r\n"
      "No.01 营业部,c1_a,甲, 一@二 ,c1_b,乙,三\r\n"
      "No.02,c2_a,丙,x,c2_b,丁\r\n",  // six cells: skipped
      "図鑑");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (game::S{"No.01 营业部", "c1_a", "甲", " 一@二 ", "c1_b", "乙", "三\r"}));
}

}  // namespace
