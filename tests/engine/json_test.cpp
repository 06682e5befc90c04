// json_test.cpp: the linear-time ordered JSON reader against the library's own parse.
#include <gtest/gtest.h>

#include <string>

#include "engine/json.h"

namespace {

using engine::Json;

TEST(ParseJson, SameValueAsTheLibrary) {
  const char* docs[] = {
      R"({"b":1,"a":2,"c":{"z":[1,{"y":null,"x":true}],"w":"s"}})",
      R"({"k":1,"j":2,"k":3})",  // a repeat keeps its first place and its last value
      R"({"o":{"a":1},"o":{"b":2}})",
      R"([[],{},[{}],"\u00e9",-1,18446744073709551615,1.5e300])",
      R"("just text")",
      R"({})",
  };
  for (const char* d : docs) {
    Json mine = engine::ParseJson(d);
    Json theirs = Json::parse(d);
    EXPECT_EQ(mine, theirs) << d;
    EXPECT_EQ(mine.dump(), theirs.dump()) << d;  // member order too
  }
}

TEST(ParseJson, MalformedTextThrowsTheLibrarysParseError) {
  for (const char* d : {"", "{", R"({"a":})", "[1,]", "{\"a\":1} x", "nul"})
    EXPECT_THROW(engine::ParseJson(d), Json::parse_error) << d;
}

// The library's ordered object finds each new member by linear search: 300 000 members took
// most of a minute. This reads them in well under a second.
TEST(ParseJson, HundredsOfThousandsOfMembers) {
  const int n = 300000;
  std::string s = "{";
  for (int i = 0; i < n; ++i)
    s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  s += ",\"k7\":-1}";
  Json j = engine::ParseJson(s);
  ASSERT_EQ(j.size(), std::size_t(n));
  const auto& members = j.get_ref<const Json::object_t&>();
  EXPECT_EQ(members.front().first, "k0");
  EXPECT_EQ(members.back().first, "k299999");
  EXPECT_EQ(j["k7"], -1);
}

}  // namespace
