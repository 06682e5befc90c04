// prefs_test.cpp: the preference store's persistence, damage handling and crash safety.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/json.h"
#include "engine/prefs.h"
#include "tests/support/engine_fixture.h"

namespace {

using Prefs = testsupport::EngineTest;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(Prefs, ValuesSurviveAReopen) {
  engine::PlayerPrefs::SetString("SAVEDATA", "{\"nList\":[\"a\"]}");
  engine::PlayerPrefs::SetInt("n", 7);
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  engine::PlayerPrefs::Open(dataDir().string());
  EXPECT_EQ(engine::PlayerPrefs::GetString("SAVEDATA"), "{\"nList\":[\"a\"]}");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("n"), 7);
  engine::PlayerPrefs::DeleteAll();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("n"));
}

TEST_F(Prefs, ChangesAreWrittenAtTheEndOfTheFrame) {
  engine::PlayerPrefs::SetString("k", "v");
  Step();
  EXPECT_NE(ReadAll(dataDir() / "prefs.json").find("\"k\":\"v\""), std::string::npos);
}

TEST_F(Prefs, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  for (const char* bad : {"{not json", "[1,2]", "{\"a\":1}", ""}) {
    SCOPED_TRACE(bad);
    std::filesystem::remove_all(dataDir());
    std::filesystem::create_directories(dataDir());
    std::ofstream(dataDir() / "prefs.json") << bad;
    engine::PlayerPrefs::Open(dataDir().string());
    EXPECT_TRUE(engine::PlayerPrefs::All().empty());
    EXPECT_EQ(ReadAll(dataDir() / "prefs.json.corrupt-1"), bad);
  }
}

TEST_F(Prefs, AKilledWriterLeavesTheOldOrTheNewContent) {
  const std::string file = (dataDir() / "prefs.json").string();
  const std::string oldText(20000, 'o');
  const std::string newText(20000, 'n');
  for (int round = 0; round < 40; ++round) {
    ASSERT_TRUE(engine::AtomicWriteFile(file, oldText));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (;;) engine::AtomicWriteFile(file, newText);
    }
    // Vary the moment of the kill without reading a clock.
    volatile int sink = 0;
    for (int spin = 0; spin < round * 20000; ++spin) sink = sink + 1;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string got = ReadAll(file);
    EXPECT_TRUE(got == oldText || got == newText) << "round " << round << " size " << got.size();
  }
}

struct Record {
  int zeta = 1;
  std::string alpha = "a";
  std::vector<int> mid{1, 2};
  ENGINE_SERIALIZABLE(Record, zeta, alpha, mid)
};

TEST(JsonSerializer, WritesDeclarationOrderCompactAndReadsByExactName) {
  EXPECT_EQ(engine::JsonUtility::ToJson(Record{}), R"({"zeta":1,"alpha":"a","mid":[1,2]})");
  auto r = engine::JsonUtility::FromJson<Record>(R"({"alpha":"b","ZETA":9})");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->alpha, "b");
  EXPECT_EQ(r->zeta, 1);  // names are matched exactly
  std::string err;
  EXPECT_FALSE(engine::JsonUtility::FromJson<Record>("{oops", &err));
  EXPECT_FALSE(err.empty());
}

}  // namespace

namespace {

TEST_F(Prefs, AnyTextValueReadsBackAfterASave) {
  struct Case {
    const char* name;
    std::string value;
    std::string expect;  // what reads back
  };
  const std::vector<Case> cases = {
      {"plain", "abc", "abc"},
      {"quotes and escapes", "a\"b\\c\n\r\t", "a\"b\\c\n\r\t"},
      {"control bytes", std::string("x\x01\x1fy", 4), std::string("x\x01\x1fy", 4)},
      {"cjk", "人录取!内定者", "人录取!内定者"},
      {"emoji", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"invalid lead", "a\xFFz", "a\xEF\xBF\xBDz"},
      {"truncated sequence", "a\xE4\xBA", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (auto& c : cases) engine::PlayerPrefs::SetString(c.name, c.value);
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  engine::PlayerPrefs::Open(dataDir().string());
  for (auto& c : cases) EXPECT_EQ(engine::PlayerPrefs::GetString(c.name), c.expect) << c.name;
}

}  // namespace
