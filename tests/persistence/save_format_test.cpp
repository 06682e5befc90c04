// save_format_test.cpp: the exact bytes of a saved file, text and float writing, body reading.
#include <gtest/gtest.h>
#include "zlib_reference.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "framework/persistence/base64.h"
#include "framework/persistence/save_body.h"
#include "persistence_fixture.h"

namespace {

using corvane::XPlayerPrefsSaveModel;
using persisttest::Bytes;
using persisttest::ReadFile;

// Checks the save format from both sides: a model is filled through its setters, then saved to
// disk and compared byte for byte, or serialized and handed to ReadSaveBody on a fresh model. A
// saved file is a 16-byte header followed by the JSON body; the header holds the tag SAVEDATA, the
// CRC-32 of the body and the body's length. The SaveFormat tests use the data directory and the
// backup kept in PlayerPrefs, while the plain tests stay in memory. Expected text is written out
// by hand and the checksum comes from zlib, so an error shared by writer and reader still shows.
constexpr const char* kEmptyBody =
    "{\"strPool\":{},\"floatPool\":{},\"intPool\":{},\"boolPool\":{},\"vector2Pool\":{},"
    "\"vector3Pool\":{},\"IsLoaded\":false}";

// The shifts work on the value and not on memory, so the lowest byte comes first on any host:
// 0x01020304 gives 04 03 02 01.
Bytes Le32(std::uint32_t v) {
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

class SaveFormat : public persisttest::PersistenceTest {
 protected:
  // Saves `m` to the data directory and returns the file's bytes.
  Bytes SaveAndRead(XPlayerPrefsSaveModel& m) {
    bool done = false;
    // The callback must have run by the time Save returns, since the flag is tested right after. A
    // model without changes never calls it, so callers have to mark a change first.
    m.Save(dataDir().string(), "xplayerprefs.sav", [&] { done = true; });
    EXPECT_TRUE(done);
    return ReadFile(SaveFile());
  }
};

TEST_F(SaveFormat, LaunchCounterIsWrittenByteForByte) {
  XPlayerPrefsSaveModel m;
  m.SetInt("APPSTART_TIMES", 3);
  const std::string body =
      "{\"strPool\":{},\"floatPool\":{},\"intPool\":{\"APPSTART_TIMES\":{\"Key\":\"APPSTART_"
      "TIMES\","
      "\"Value\":3}},\"boolPool\":{},\"vector2Pool\":{},\"vector3Pool\":{},\"IsLoaded\":false}";
  // The checksum covers the body alone; the tag and the length field are left out of it.
  std::uint32_t crc = persisttest::ZlibCrc32(body.data(), body.size());
  Bytes want = persisttest::ToBytes("SAVEDATA");
  for (auto b : Le32(crc)) want.push_back(b);
  for (auto b : Le32(std::uint32_t(body.size()))) want.push_back(b);
  want.insert(want.end(), body.begin(), body.end());

  Bytes file = SaveAndRead(m);
  EXPECT_EQ(file, want);
  EXPECT_EQ(file.size(), 16 + body.size());
  // LastCrc is signed while zlib's value is not. The cast keeps the bits, so a checksum of
  // 0x80000000 or more compares as a negative number.
  EXPECT_EQ(m.LastCrc(), std::int32_t(crc));
  EXPECT_EQ(m.ChunkData(), want);
  // The backup is the Base64 of exactly the same bytes.
  EXPECT_EQ(engine::PlayerPrefs::GetString(BackupKey()), corvane::EncodeBase64(want));
}

TEST_F(SaveFormat, EmptyStoreAndFlags) {
  XPlayerPrefsSaveModel m;
  EXPECT_EQ(m.SerializeBody(), kEmptyBody);
  // -255 is what LastCrc reports before any save has succeeded.
  EXPECT_EQ(m.LastCrc(), -255);
  EXPECT_FALSE(m.IsLoaded());
  EXPECT_FALSE(m.IsChanged());
  m.DeleteAll();  // marks changed, so it is written
  Bytes file = SaveAndRead(m);
  // The size must be right before the next line steps 16 bytes past the start, so a mismatch ends
  // the test here.
  ASSERT_EQ(file.size(), 16 + std::strlen(kEmptyBody));
  EXPECT_EQ(std::string(file.begin() + 16, file.end()), kEmptyBody);
}

// The setters run in the reverse of the expected order, which shows that the output follows the
// fixed order of the pools and not the order of the calls. Whole floats keep a fraction (1.0), and
// 0.1f is written as 0.1, without the extra digits it would show as a double.
TEST_F(SaveFormat, EveryKindInPoolOrder) {
  XPlayerPrefsSaveModel m;
  m.SetVector3("q", {1, 2, 3});
  m.SetVector2("p", {1, 2.5f});
  m.SetBool("on", true);
  m.SetInt("n", -7);
  m.SetFloat("f", 0.1f);
  m.SetString("s", "hi");
  EXPECT_EQ(m.SerializeBody(),
            "{\"strPool\":{\"s\":{\"Key\":\"s\",\"Value\":\"hi\"}},"
            "\"floatPool\":{\"f\":{\"Key\":\"f\",\"Value\":0.1}},"
            "\"intPool\":{\"n\":{\"Key\":\"n\",\"Value\":-7}},"
            "\"boolPool\":{\"on\":{\"Key\":\"on\",\"Value\":true}},"
            "\"vector2Pool\":{\"p\":{\"Key\":\"p\",\"ValueX\":1.0,\"ValueY\":2.5}},"
            "\"vector3Pool\":{\"q\":{\"Key\":\"q\",\"ValueX\":1.0,\"ValueY\":2.0,\"ValueZ\":3.0}},"
            "\"IsLoaded\":false}");
}

TEST(SaveBodyText, Escaping) {
  // Each row pairs raw bytes with the complete JSON literal, quotes included. Inputs with a NUL
  // need an explicit length, or the string would end there. DEL (0x7F) passes through, while
  // U+0085, U+2028 and U+2029 are escaped although they are valid UTF-8. Each byte of an encoded
  // surrogate is replaced separately, so three bytes give three U+FFFD.
  const std::pair<std::string, std::string> rows[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
      {std::string("\0z", 2), "\"\\u0000z\""},
      {"/", "\"/\""},
      {"\xE6\x8B\x9B\xE8\x81\x98", "\"\xE6\x8B\x9B\xE8\x81\x98\""},  // 招聘 stays as it is
      {"\xC2\x85\xE2\x80\xA8\xE2\x80\xA9", "\"\\u0085\\u2028\\u2029\""},
      {"a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},                                                       // a stray byte becomes U+FFFD
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an encoded surrogate
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
  };
  for (auto& [in, want] : rows) {
    std::string out;
    corvane::AppendJsonString(out, in);
    EXPECT_EQ(out, want);
  }
}

TEST(SaveBodyText, FloatsReadBackToTheSameBits) {
  XPlayerPrefsSaveModel m;
  // Edge values: both zeros, the largest finite values, the smallest normal and subnormal, and
  // 16777216 with its next neighbour 16777218, where floats are already 2 apart.
  std::vector<float> values = {0.0f,
                               -0.0f,
                               1.0f,
                               0.1f,
                               1.0f / 3,
                               3.4028235e38f,
                               -3.4028235e38f,
                               1.17549435e-38f,
                               1.4e-45f,
                               16777216.0f,
                               16777218.0f,
                               1e20f,
                               1e-20f,
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity()};
  std::mt19937 rng(42);
  while (values.size() < 5000) {
    // Random bit patterns spread over all exponents, which random decimal values would not.
    // Infinities and NaNs are dropped, so the loop draws until the 15 listed values have grown to
    // 5000; the fixed seed repeats the same values on each run.
    float f = std::bit_cast<float>(std::uint32_t(rng()));
    if (std::isfinite(f)) values.push_back(f);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    m.SetFloat("f" + std::to_string(i), values[i]);
    m.SetVector3("v" + std::to_string(i), {values[i], -values[i], values[i] * 0.5f});
  }
  // NaN stays out of the list because only its being NaN is checked, not its bits.
  m.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  XPlayerPrefsSaveModel back;
  corvane::ReadSaveBody(m.SerializeBody(), back);
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string k = std::to_string(i);
    // Comparing bits and not values catches a lost sign, as 0.0f == -0.0f is true.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back.GetFloat("f" + k, 7)),
              std::bit_cast<std::uint32_t>(values[i]))
        << values[i];
    engine::Vector3 v = back.GetVector3("v" + k, {});
    ASSERT_EQ(std::bit_cast<std::uint32_t>(v.y), std::bit_cast<std::uint32_t>(-values[i]));
    ASSERT_EQ(std::bit_cast<std::uint32_t>(v.z), std::bit_cast<std::uint32_t>(values[i] * 0.5f));
  }
  EXPECT_TRUE(std::isnan(back.GetFloat("nan", 0)));
  std::string out;
  corvane::AppendJsonFloat(out, std::numeric_limits<float>::infinity());
  EXPECT_EQ(out, "\"Infinity\"");
}

TEST(SaveBodyRead, TextRoundTripKeepsKeysValuesAndOrder) {
  XPlayerPrefsSaveModel m;
  // The literal has 11 characters, so the length of 12 takes in its terminating NUL: the key also
  // proves that an embedded zero byte survives. The last character is appended separately.
  const std::string odd = std::string("q\"\\\n\t\x01 \xE2\x80\xA8 ", 12) + "\xE5\x90\x8D";
  m.SetString(odd, odd);
  m.SetString("b", "");
  m.SetString("a", "x");
  m.SetInt("min", std::numeric_limits<std::int32_t>::min());
  m.SetInt("max", std::numeric_limits<std::int32_t>::max());
  m.SetBool("f", false);
  XPlayerPrefsSaveModel back;
  corvane::ReadSaveBody(m.SerializeBody(), back);
  EXPECT_EQ(back.GetString(odd, "?"), odd);
  // Insertion order is kept: "b" stays ahead of "a", so the pool is not sorted.
  EXPECT_EQ(back.strPool.Keys(), (std::vector<std::string>{odd, "b", "a"}));
  EXPECT_EQ(back.GetInt("MIN", 0), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(back.GetInt("max", 0), std::numeric_limits<std::int32_t>::max());
  EXPECT_FALSE(back.GetBool("f", true));
  EXPECT_EQ(back.SerializeBody(), m.SerializeBody());
}

// What the reader accepts beyond what the writer makes: member names in any case, unknown
// members, byte-order marks at either end, null texts, a record whose Key differs from its
// map key, and numbers in any JSON form for floats.
TEST(SaveBodyRead, LenientWhereTheFrameworkReaderIs) {
  const std::string body =
      "\xEF\xBB\xBF{\"INTPOOL\":{\"Lives\":{\"key\":\"lives\",\"VALUE\":5,\"extra\":[1,{}]}},"
      "\"unknown\":{\"a\":[[[]]]},\"strpool\":{\"s\":{\"Key\":null,\"Value\":null}},"
      "\"floatPool\":{\"f\":{\"Key\":\"f\",\"Value\":2},\"g\":{\"Key\":\"g\",\"Value\":-1.5e3},"
      "\"h\":{\"Key\":\"h\",\"Value\":\"-Infinity\"}},"
      "\"vector2Pool\":{\"v\":{\"ValueY\":4}},"
      "\"IsLoaded\":true,\"intPool\":{\"LIVES\":{\"Key\":\"x\",\"Value\":6}}}\xEF\xBB\xBF";
  XPlayerPrefsSaveModel m;
  corvane::ReadSaveBody(body, m);
  EXPECT_EQ(m.GetInt("lives", 0), 6);  // the second intPool member fills the same map
  // The map key keeps the spelling seen first, while the record under it, Key included, comes from
  // the later entry.
  EXPECT_EQ(m.intPool.Keys(), std::vector<std::string>{"Lives"});
  EXPECT_EQ(m.intPool.Find("lives")->Key, "x");
  EXPECT_EQ(m.GetString("S", "?"), "");
  EXPECT_EQ(m.GetFloat("f", 0), 2.0f);
  EXPECT_EQ(m.GetFloat("g", 0), -1500.0f);
  EXPECT_EQ(m.GetFloat("h", 0), -std::numeric_limits<float>::infinity());
  // Once the record exists, a missing ValueX reads as 0; the fallback of 9 applies only when the
  // key is absent.
  EXPECT_EQ(m.GetVector2("v", {9, 9}), (engine::Vector2{0, 4}));
  EXPECT_FALSE(m.IsLoaded());  // the stored flag is not read
}

TEST(SaveBodyRead, RejectsMalformedBodies) {
  // Beyond broken JSON, the rows cover wrong types and ranges. The integers lie one past each
  // 32-bit limit, and 18446744073709551616 is 2^64, too large even for 64 bits. 1e999 exceeds the
  // range of a double. A null pool or record is refused, although a null text is accepted.
  const char* rows[] = {
      "",
      "null",
      "[]",
      "3",
      "{",
      "{\"intPool\":{}} trailing",
      "{\"intPool\":null}",
      "{\"intPool\":[]}",
      "{\"intPool\":{\"a\":null}}",
      "{\"intPool\":{\"a\":3}}",
      "{\"intPool\":{\"a\":{\"Value\":3.5}}}",
      "{\"intPool\":{\"a\":{\"Value\":2147483648}}}",
      "{\"intPool\":{\"a\":{\"Value\":-2147483649}}}",
      "{\"intPool\":{\"a\":{\"Value\":18446744073709551616}}}",
      "{\"intPool\":{\"a\":{\"Value\":null}}}",
      "{\"intPool\":{\"a\":{\"Value\":\"3\"}}}",
      "{\"floatPool\":{\"a\":{\"Value\":\"fast\"}}}",
      "{\"floatPool\":{\"a\":{\"Value\":1e999}}}",
      "{\"boolPool\":{\"a\":{\"Value\":1}}}",
      "{\"strPool\":{\"a\":{\"Value\":5}}}",
      "{\"strPool\":{\"a\":{\"Key\":{}}}}",
      "{\"vector3Pool\":{\"a\":{\"ValueZ\":[1]}}}",
      "{\"strPool\":{\"a\":{\"Value\":\"\xFF\"}}}",  // not UTF-8
  };
  for (const char* body : rows) {
    // A new model for each row keeps anything stored before the throw out of the next one.
    XPlayerPrefsSaveModel m;
    EXPECT_THROW(corvane::ReadSaveBody(body, m), std::runtime_error) << body;
  }
}

}  // namespace
