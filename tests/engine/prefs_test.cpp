// prefs_test.cpp: the preference store's persistence, damage handling and crash safety.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/json.h"
#include "engine/log.h"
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

// Damaged entries go, the rest stays; what went is kept in prefs.json.corrupt-1.
TEST_F(Prefs, DamagedEntriesAreDroppedOneByOne) {
  struct Row {
    const char* name;
    std::string text;
    std::string aside;  // what prefs.json.corrupt-1 holds
  };
  const Row rows[] = {
      {"number", R"({"a":"1","bad":7,"z":"2"})", R"({"bad":7})"},
      {"literals", R"({"a":"1","t":true,"n":null,"z":"2"})", R"({"t":true,"n":null})"},
      {"nested", R"({"a":"1","o":{"x":["}",{"y":"]"}]},"z":"2"})",
       R"({"o":{"x":["}",{"y":"]"}]}})"},
      {"array", R"({"a":"1","l":[1,[2,[3]]],"z":"2"})", R"({"l":[1,[2,[3]]]})"},
      {"invalid byte in value", "{\"a\":\"1\",\"v\":\"x\xFFy\",\"z\":\"2\"}", "{\"v\":\"x\xFFy\"}"},
      {"invalid byte in key", "{\"a\":\"1\",\"k\xC3\":\"v\",\"z\":\"2\"}", "{\"k\xC3\":\"v\"}"},
      {"lone surrogate", R"({"a":"1","s":"\ud800","z":"2"})", R"({"s":"\ud800"})"},
      {"bad escape", R"({"a":"1","e":"\q","z":"2"})", R"({"e":"\q"})"},
      {"junk value", R"({"a":"1","j":tru,"z":"2"})", R"({"j":tru})"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::filesystem::remove_all(dataDir());
    std::filesystem::create_directories(dataDir());
    std::ofstream(dataDir() / "prefs.json", std::ios::binary) << r.text;
    engine::PlayerPrefs::Open(dataDir().string());
    const std::map<std::string, std::string> want = {{"a", "1"}, {"z", "2"}};
    EXPECT_EQ(engine::PlayerPrefs::All(), want);
    EXPECT_EQ(ReadAll(dataDir() / "prefs.json.corrupt-1"), r.aside);
    // The next save writes the clean store and keeps no damaged generation.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    engine::PlayerPrefs::Open(dataDir().string());
    EXPECT_EQ(engine::PlayerPrefs::All(), want);
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "prefs.json.corrupt-2"));
  }
}

// A file that cannot be read as an object is kept aside whole, and the last good generation
// (prefs.json.prev, the file each save replaced) is loaded instead.
TEST_F(Prefs, UnreadableFileFallsBackToTheLastGoodGeneration) {
  engine::PlayerPrefs::SetString("gen", "1");
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  engine::PlayerPrefs::SetString("gen", "2");
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  EXPECT_EQ(ReadAll(dataDir() / "prefs.json.prev"), R"({"gen":"1"})");
  const std::string good = ReadAll(dataDir() / "prefs.json.prev");
  for (const char* bad : {"{not json", "[1,2]", "", "{\"a\":\"1\"} x", "{\"a\" \"1\"}",
                          "{\"a\":\"1\" \"b\":\"2\"}", "{\"a\":[1,2}"}) {
    SCOPED_TRACE(bad);
    for (auto& e : std::filesystem::directory_iterator(dataDir()))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos)
        std::filesystem::remove(e.path());
    std::ofstream(dataDir() / "prefs.json", std::ios::binary | std::ios::trunc) << bad;
    std::ofstream(dataDir() / "prefs.json.prev", std::ios::binary | std::ios::trunc) << good;
    engine::PlayerPrefs::Open(dataDir().string());
    EXPECT_EQ(engine::PlayerPrefs::GetString("gen"), "1");
    EXPECT_EQ(ReadAll(dataDir() / "prefs.json.corrupt-1"), bad);
    // Saving puts prefs.json back and leaves the good generation alone.
    engine::PlayerPrefs::SetString("more", "x");
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    EXPECT_EQ(ReadAll(dataDir() / "prefs.json.prev"), good);
  }
  // Without a good generation the store starts empty; nothing is lost on disk.
  std::ofstream(dataDir() / "prefs.json", std::ios::binary | std::ios::trunc) << "{oops";
  std::filesystem::remove(dataDir() / "prefs.json.prev");
  engine::PlayerPrefs::Open(dataDir().string());
  EXPECT_TRUE(engine::PlayerPrefs::All().empty());
  EXPECT_EQ(ReadAll(dataDir() / "prefs.json.corrupt-2"), "{oops");
  // A lost prefs.json is restored from the generation before it.
  engine::PlayerPrefs::SetString("gen", "3");
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  engine::PlayerPrefs::SetString("gen", "4");
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  std::filesystem::remove(dataDir() / "prefs.json");
  engine::PlayerPrefs::Open(dataDir().string());
  EXPECT_EQ(engine::PlayerPrefs::GetString("gen"), "3");
}

// A damaged file keeps what it holds whole before the damage: a save cut short loses only its
// last entries, and those come from the generation before (keys are written in order, so a key
// missing before the damage was deleted, and stays deleted).
TEST_F(Prefs, ACutFileKeepsItsWholeEntriesAndTakesTheRestFromTheLastGoodCopy) {
  using engine::PlayerPrefs;
  std::vector<std::string> logs;
  auto id = engine::LogEvents::Subscribe(
      [&](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
  PlayerPrefs::SetString("BESTRUN", "4");
  PlayerPrefs::SetString("SAVEDATA", "rec1");
  PlayerPrefs::SetString("xbackup", std::string(400, '1'));
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteKey("BESTRUN");
  PlayerPrefs::SetString("SAVEDATA", "rec2");
  PlayerPrefs::SetString("xbackup", std::string(400, '2'));
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string whole = ReadAll(dataDir() / "prefs.json");
  const std::string good = ReadAll(dataDir() / "prefs.json.prev");
  for (bool withCopy : {true, false}) {
    SCOPED_TRACE(withCopy);
    std::ofstream(dataDir() / "prefs.json", std::ios::binary | std::ios::trunc)
        << whole.substr(0, whole.size() - 100);
    if (withCopy)
      std::ofstream(dataDir() / "prefs.json.prev", std::ios::binary | std::ios::trunc) << good;
    else
      std::filesystem::remove(dataDir() / "prefs.json.prev");
    logs.clear();
    PlayerPrefs::Open(dataDir().string());
    EXPECT_EQ(PlayerPrefs::GetString("SAVEDATA"), "rec2");  // whole before the cut
    EXPECT_FALSE(PlayerPrefs::HasKey("BESTRUN"));           // deleted, not brought back
    EXPECT_EQ(PlayerPrefs::GetString("xbackup"), withCopy ? std::string(400, '1') : "");
    bool said = false;
    for (const auto& l : logs)
      said = said || l.find("1 entry read before the damage kept") != std::string::npos;
    EXPECT_TRUE(said);
    for (auto& e : std::filesystem::directory_iterator(dataDir()))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos)
        std::filesystem::remove(e.path());
  }
  engine::LogEvents::Unsubscribe(id);
}

// A key written twice (an edit, a bad merge): the first value stands, with a warning, and the
// later entry is kept aside; the next save writes the key once.
TEST_F(Prefs, ARepeatedKeyKeepsItsFirstValueWithAWarning) {
  using engine::PlayerPrefs;
  std::vector<std::pair<engine::LogType, std::string>> logs;
  auto id = engine::LogEvents::Subscribe(
      [&](const std::string& m, const std::string&, engine::LogType t) {
        logs.push_back({t, m});
      });
  std::ofstream(dataDir() / "prefs.json", std::ios::binary | std::ios::trunc)
      << R"({"SAVEDATA":"{\"nList\":[\"a\"]}","x":"1","SAVEDATA":"{}"})";
  PlayerPrefs::Open(dataDir().string());
  engine::LogEvents::Unsubscribe(id);
  EXPECT_EQ(PlayerPrefs::GetString("SAVEDATA"), R"({"nList":["a"]})");
  EXPECT_EQ(PlayerPrefs::GetString("x"), "1");
  int warnings = 0;
  for (const auto& [t, m] : logs)
    warnings +=
        t == engine::LogType::Warning && m.find("\"SAVEDATA\" more than once") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(ReadAll(dataDir() / "prefs.json.corrupt-1"), R"({"SAVEDATA":"{}"})");
  PlayerPrefs::SaveIfDirty();
  EXPECT_EQ(ReadAll(dataDir() / "prefs.json"), R"({"SAVEDATA":"{\"nList\":[\"a\"]}","x":"1"})");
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

TEST_F(Prefs, TemporariesLeftByAKillAreSweptAtOpen) {
  namespace fs = std::filesystem;
  const fs::path d = dataDir();
  fs::create_directories(d / "datas");
  fs::create_directories(d / "android" / "files");
  const fs::path stale[] = {d / "prefs.json.tmp-41-1", d / "datas" / "screencapture.jpg.tmp-41-2",
                            d / "android" / "files" / "xplayerprefs.sav.tmp-41-3"};
  const fs::path kept[] = {d / "datas" / "notes.tmp-x", d / "datas" / "a.tmp-1-", d / "a.tmp"};
  for (const auto& p : stale) std::ofstream(p) << "half";
  for (const auto& p : kept) std::ofstream(p) << "mine";
  engine::PlayerPrefs::Close();
  ASSERT_TRUE(engine::PlayerPrefs::Open(d.string()));
  for (const auto& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
  for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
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
  const std::map<std::string, std::string> values = {
      {"plain", "abc"},
      {"quotes and escapes", "a\"b\\c\n\r\t\b\f/"},
      {"control bytes", std::string("x\x01\x1f\0y", 5)},
      {"cjk", "人录取!内定者"},
      {"emoji", "\xF0\x9F\x98\x80"},
      {"line separators", "\xE2\x80\xA8\xC2\x85"},
      {"\xE5\x90\x8D key", "v"},
  };
  for (auto& [k, v] : values) EXPECT_TRUE(engine::PlayerPrefs::TrySetString(k, v)) << k;
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  // The file is plain JSON for other readers too.
  EXPECT_EQ(engine::Json::parse(ReadAll(dataDir() / "prefs.json")).size(), values.size());
  engine::PlayerPrefs::Open(dataDir().string());
  EXPECT_EQ(engine::PlayerPrefs::All(), values);
}

// Text that is not UTF-8 is refused where it is set, not changed on the way to the disk.
TEST_F(Prefs, InvalidUtf8IsRefusedWhenSet) {
  engine::PlayerPrefs::SetString("k", "kept");
  const std::pair<std::string, std::string> rows[] = {
      {"k", "a\xFFz"},   {"k", "a\xE4\xBA"},        {"k", "\xED\xA0\x80"},
      {"k", "\xC0\xAF"}, {"k", "\xF4\x90\x80\x80"}, {"k\xFF", "v"},
  };
  int errors = 0;
  auto id =
      engine::LogEvents::Subscribe([&](const std::string&, const std::string&, engine::LogType t) {
        errors += t == engine::LogType::Error;
      });
  for (auto& [k, v] : rows) {
    EXPECT_FALSE(engine::PlayerPrefs::TrySetString(k, v));
    engine::PlayerPrefs::SetString(k, v);
  }
  engine::LogEvents::Unsubscribe(id);
  EXPECT_EQ(errors, 12);
  EXPECT_EQ(engine::PlayerPrefs::All(), (std::map<std::string, std::string>{{"k", "kept"}}));
}

}  // namespace

namespace {

// Something that is not a file where prefs.json belongs is neither moved nor taken for a
// generation: the good generation loads and saves report failure until it is gone.
TEST_F(Prefs, ADirectoryInPlaceOfTheFileIsLeftAlone) {
  engine::PlayerPrefs::SetString("gen", "1");
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  std::filesystem::rename(dataDir() / "prefs.json", dataDir() / "prefs.json.prev");
  std::filesystem::create_directories(dataDir() / "prefs.json" / "inner");
  engine::PlayerPrefs::Open(dataDir().string());
  EXPECT_EQ(engine::PlayerPrefs::GetString("gen"), "1");
  EXPECT_FALSE(engine::PlayerPrefs::Save());
  EXPECT_TRUE(engine::SaveHealth::Failing());
  EXPECT_TRUE(std::filesystem::is_directory(dataDir() / "prefs.json" / "inner"));
  EXPECT_EQ(ReadAll(dataDir() / "prefs.json.prev"), R"({"gen":"1"})");
  std::filesystem::remove_all(dataDir() / "prefs.json");
  EXPECT_TRUE(engine::PlayerPrefs::Save());
  EXPECT_FALSE(engine::SaveHealth::Failing());
}

}  // namespace
