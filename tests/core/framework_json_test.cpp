// framework_json_test.cpp: the framework's JSON reader and writer, and the random user id.
#include "framework/core/framework_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/prefs.h"
#include "tests/core/core_fixture.h"

namespace coretest {

using corvane::FrameworkUtils;

// Pins down how corvane::FrameworkUtils turns structs into JSON text and back, and how it hands
// out the stored random user id. Record, Entry and Numbers list their fields through CORVANE_JSON,
// and the tests send them through JsonSerialize and JsonDeserialize to check field order, name
// matching, range errors and the empty result. IgnoreCaseLess orders Record's map, so keys that
// differ only in case land on one entry. The user id test instead works against the engine's
// preference store and platform setting, clearing the store before each row.
struct IgnoreCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      // std::tolower is defined only for unsigned char values and EOF, so the cast keeps bytes
      // above 0x7F, as in UTF-8 text, from arriving as negative numbers.
      return std::tolower(static_cast<unsigned char>(x)) <
             std::tolower(static_cast<unsigned char>(y));
    });
  }
};

struct Entry {
  std::string label;
  int count = 0;
  CORVANE_JSON(Entry, label, count)
};

struct Record {
  std::string name;
  int rate = 0;
  // 0.1 has no exact binary form. The writer is expected to give the short "0.1", not the digits
  // of the float widened to a double.
  float scale = 0.1f;
  bool on = false;
  std::vector<Entry> items;
  // Starts with an entry so that a read meets an existing key: "kept":8 in the reading test has to
  // turn this 7 into 8 rather than add a second entry.
  std::map<std::string, int, IgnoreCaseLess> pool{{"Kept", 7}};
  std::optional<std::string> note;
  CORVANE_JSON(Record, name, rate, scale, on, items, pool, note)
};

TEST(FrameworkJson, WritesFieldsInOrderCompactOrIndented) {
  Record r;
  r.name = "诊所";
  r.rate = 3;
  r.items = {{"a", 1}};
  EXPECT_EQ(FrameworkUtils::JsonSerialize(r),
            R"({"name":"诊所","rate":3,"scale":0.1,"on":false,"items":[{"label":"a","count":1}],)"
            R"("pool":{"Kept":7},"note":null})");
  EXPECT_EQ(FrameworkUtils::JsonSerialize(Entry{"x", 2}, true),
            "{\n  \"label\": \"x\",\n  \"count\": 2\n}");
  // Integer keys are written as strings but keep the map's numeric order: 2 comes before 10, while
  // an order by text would put "10" first.
  std::map<int, std::string> byNumber{{2, "b"}, {10, "j"}};
  EXPECT_EQ(FrameworkUtils::JsonSerialize(byNumber), R"({"2":"b","10":"j"})");
}

TEST(FrameworkJson, ReadsMembersIgnoringCaseAndFillsMapsInPlace) {
  // Names differ in case at both levels, in Record and in the nested Entry, and "unknown" matches
  // no field, so it has to be skipped without an error.
  auto r = FrameworkUtils::JsonDeserialize<Record>(
      R"({"NAME":"n","Rate":5,"items":[{"LABEL":"q","count":2}],"unknown":[1],)"
      R"("pool":{"kept":8,"New":1,"NEW":2},"note":"hi"})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "n");
  EXPECT_EQ(r->rate, 5);
  ASSERT_EQ(r->items.size(), 1u);
  EXPECT_EQ(r->items[0].label, "q");
  // The map kept its case-insensitive comparison: "kept" replaced "Kept", "NEW" replaced "New".
  EXPECT_EQ(r->pool.size(), 2u);
  EXPECT_EQ(r->pool.at("KEPT"), 8);
  EXPECT_EQ(r->pool.at("new"), 2);
  EXPECT_EQ(r->note, "hi");
  // Round trip.
  auto again = FrameworkUtils::JsonDeserialize<Record>(FrameworkUtils::JsonSerialize(*r));
  // Comparing the two texts covers each listed field at once, nested items and map included.
  EXPECT_EQ(FrameworkUtils::JsonSerialize(*again), FrameworkUtils::JsonSerialize(*r));
}

TEST(FrameworkJson, ByteOrderMarksAtBothEndsAreStripped) {
  // These three bytes are the UTF-8 byte order mark. The second text has two in front and one
  // behind, so stripping a single mark would not be enough.
  const std::string bom = "\xEF\xBB\xBF";
  for (const std::string& text :
       {bom + R"({"name":"b"})", bom + bom + R"({"name":"b"})" + bom, R"({"name":"b"})" + bom}) {
    auto r = FrameworkUtils::JsonDeserialize<Record>(text);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, "b");
  }
}

TEST(FrameworkJson, NullAndEmptyGiveNothingMalformedThrows) {
  EXPECT_FALSE(FrameworkUtils::JsonDeserialize<Record>("null"));
  // A blank followed by a mark still counts as empty input, so trimming has to cope with the two
  // mixed.
  EXPECT_FALSE(FrameworkUtils::JsonDeserialize<Record>(" \xEF\xBB\xBF"));
  EXPECT_FALSE(FrameworkUtils::JsonDeserialize<Record>(""));
  // These texts break the JSON grammar itself and surface as the parser's own parse_error. The
  // loop after this one uses well-formed JSON of the wrong shape, which has to give
  // corvane::JsonError.
  for (const char* bad : {"{", "{\"name\":}", "{} x", "\xEF\xBB\xBF{'a':1}"})
    EXPECT_THROW(FrameworkUtils::JsonDeserialize<Record>(bad), nlohmann::json::parse_error) << bad;
  // Members of the wrong kind.
  for (const char* bad : {R"({"rate":"x"})", R"({"items":{}})", R"([1])", R"({"pool":[]})"})
    EXPECT_THROW(FrameworkUtils::JsonDeserialize<Record>(bad), corvane::JsonError) << bad;
}

struct Numbers {
  std::int8_t small = 0;
  std::uint32_t count = 0;
  std::int64_t big = 0;
  float ratio = 0;
  CORVANE_JSON(Numbers, small, count, big, ratio)
};

TEST(FrameworkJson, NumbersOutsideTheirFieldAreErrorsNotWrapped) {
  // Accepted rows sit on the limits, or are whole numbers written with a fraction: 2.0 goes into
  // an int8, 2.5 does not. Rejected rows include values one past the limit, such as 128 for int8
  // and 4294967296 for uint32, and values of another JSON type.
  struct Row {
    const char* json;
    bool ok;
  } rows[] = {
      {R"({"small":-128,"count":4294967295,"big":-9223372036854775808})", true},
      {R"({"small":2.0,"big":9007199254740992.0})", true},
      {R"({"small":128})", false},
      {R"({"count":-1})", false},
      {R"({"count":4294967296})", false},
      {R"({"big":9223372036854775808})", false},
      {R"({"big":9.223372036854775807e18})", false},  // rounds to 2^63
      {R"({"small":1e300})", false},
      {R"({"small":2.5})", false},
      {R"({"small":"3"})", false},
      {R"({"small":true})", false},
  };
  for (const auto& row : rows) {
    if (row.ok)
      EXPECT_NO_THROW(FrameworkUtils::JsonDeserialize<Numbers>(row.json)) << row.json;
    else
      EXPECT_THROW(FrameworkUtils::JsonDeserialize<Numbers>(row.json), corvane::JsonError)
          << row.json;
  }
  // Floats follow another rule than integers: 1e300 fits a double but lies far above the largest
  // float, about 3.4e38, and becomes infinity instead of an error.
  auto huge = FrameworkUtils::JsonDeserialize<Numbers>(R"({"ratio":1e300})");
  EXPECT_TRUE(std::isinf(huge->ratio));
}

// --- random user id

class UserIdTest : public CoreTest {};

TEST_F(UserIdTest, MadeOnceWithThePlatformPrefixAndKeptAcrossRestarts) {
  struct Row {
    engine::RuntimePlatform platform;
    const char* prefix;
  } rows[] = {{engine::RuntimePlatform::Android, "android"},
              {engine::RuntimePlatform::IPhone, "ios"},
              {engine::RuntimePlatform::Editor, "player"},
              {engine::RuntimePlatform::Desktop, "player"}};
  for (const auto& row : rows) {
    // Without this the id of the previous row would be returned again, still with that row's
    // prefix.
    engine::PlayerPrefs::DeleteAll();
    auto cfg = engine::Application::config();
    cfg.platform = row.platform;
    engine::Application::Configure(cfg);
    const std::string id = FrameworkUtils::GetRandomUserId();
    const std::string prefix(row.prefix);
    // Holds only for the prefix followed by exactly 32 lower-case hex digits; for "ios" that is 35
    // characters in all.
    const bool hex32 = id.size() == prefix.size() + 32 &&
                       id.compare(0, prefix.size(), prefix) == 0 &&
                       id.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
    EXPECT_TRUE(hex32) << id;
    EXPECT_EQ(FrameworkUtils::GetRandomUserId(), id);
    // Flushed to disk: a restart of the store reads it back, whatever the platform now is.
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dataDir().string());
    // For the other rows a newly made id would now start with "ios", so equality shows that the id
    // came from the store.
    cfg.platform = engine::RuntimePlatform::IPhone;
    engine::Application::Configure(cfg);
    EXPECT_EQ(FrameworkUtils::GetRandomUserId(), id);
    // Pins the key as well: under another key, ids already stored would no longer be found.
    EXPECT_EQ(engine::PlayerPrefs::GetString("player-uuid"), id);
  }
}

}  // namespace coretest
