// csv_table_test.cpp: the cell and line rules of the two shipped tables.
#include <gtest/gtest.h>

#include "game/csv_table.h"
#include "tests/game/game_test_support.h"

namespace {

using game::ParseCollectionTable;
using game::ParseIntCell;
using game::ParseQuestionTable;

const char* kHeader = "id,weight,spawnMin,spawnMax,correctImg,missImg,num\n";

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
  EXPECT_EQ(rows[1], (game::Q{2, -1, 0, 7, "c", "d", 36}));
}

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
  EXPECT_EQ(rows[1].id, 5);
  EXPECT_EQ(log.Count("\"问題\" line 3", engine::LogType::Warning), 1);
  EXPECT_EQ(log.Count("\"问題\" line 4", engine::LogType::Warning), 1);
  EXPECT_EQ(log.Count("\"问題\" line 5", engine::LogType::Warning), 1);
}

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
