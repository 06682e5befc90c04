// web_ad_info_test.cpp: reading the feed record and the local switch from JSON text.
#include "framework/promo/web_ad_info.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using corvane::ReadVeltoGameAdConf;
using corvane::ReadWebAdInfo;

// Gives JSON text straight to the two readers and checks the records that come back, with no
// server involved. ReadWebAdInfo has three outcomes: a record, nothing when the text is valid but
// not an object, and std::runtime_error when it is broken or a member has the wrong type.
TEST(WebAdInfoRead, MembersMatchIgnoringCaseAndKeepDefaultsWhenMissing) {
  // The text has a UTF-8 byte order mark at both ends, which must be ignored. The null entry is
  // dropped, so ITEMS yields one item and not two.
  auto info = ReadWebAdInfo(
      "\xEF\xBB\xBF{\"ITEMS\":[{\"lInK\":\"l\",\"image\":\"i\"},null],"
      "\"Cfg_Show_Rate\":4}\xEF\xBB\xBF");
  ASSERT_TRUE(info);
  ASSERT_EQ(info->Items.size(), 1u);
  EXPECT_EQ(info->Items[0].Link, "l");
  EXPECT_EQ(info->Items[0].Image, "i");
  EXPECT_EQ(info->cfg_show_rate, "4") << "a number is taken as its text";
  EXPECT_EQ(info->Layout, "layout_normal");

  auto twice = ReadWebAdInfo(R"({"Layout":"first","layout":"second"})");
  EXPECT_EQ(twice->Layout, "second") << "the later spelling wins";

  auto empty = ReadWebAdInfo("{}");
  EXPECT_TRUE(empty->Items.empty());
  EXPECT_EQ(empty->cfg_show_rate, "0");
}

TEST(WebAdInfoRead, NonObjectsGiveNothingAndBrokenTextThrows) {
  EXPECT_FALSE(ReadWebAdInfo("null"));
  EXPECT_FALSE(ReadWebAdInfo("[{\"Items\":[]}]"));
  for (const char* bad : {"", "{", "{\"Items\":[}", "{\"Items\":{}}", "{\"Items\":[\"x\"]}",
                          "{\"cfg_show_rate\":{}}"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ReadWebAdInfo(bad), std::runtime_error);
  }
}

TEST(VeltoGameAdConfRead, ShowableUnlessTheFileSaysFalse) {
  EXPECT_TRUE(ReadVeltoGameAdConf("{}")->IsShowable);
  EXPECT_FALSE(ReadVeltoGameAdConf("{\"isshowable\":false}")->IsShowable);
  EXPECT_TRUE(ReadVeltoGameAdConf("\xEF\xBB\xBF{\"IsShowable\":true}")->IsShowable);
  // The quoted word is not read as a switch value: a string where a boolean belongs throws.
  EXPECT_THROW(ReadVeltoGameAdConf("{\"IsShowable\":\"no\"}"), std::runtime_error);
}

}  // namespace
