// save_model_test.cpp: save steps and their order, write-once rules, failed writes, load branches.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/persistence/base64.h"
#include "persistence_fixture.h"

namespace {

namespace fs = std::filesystem;
using corvane::XPlayerPrefsSaveModel;
using persisttest::Bytes;
using persisttest::ReadFile;
using persisttest::WriteFile;

class SaveModel : public persisttest::PersistenceTest {
 protected:
  std::string Dir() const { return dataDir().string(); }
  // Runs a save and reports whether onComplete ran.
  bool Save(XPlayerPrefsSaveModel& m, const std::string& dir) {
    bool done = false;
    m.Save(dir, "xplayerprefs.sav", [&] { done = true; });
    return done;
  }
  bool Save(XPlayerPrefsSaveModel& m) { return Save(m, Dir()); }
  // Loads a new model from the data directory as the next launch would.
  XPlayerPrefsSaveModel Load() {
    engine::PlayerPrefs::Open(Dir());
    XPlayerPrefsSaveModel m;
    m.LoadFromData(Dir(), "xplayerprefs.sav");
    return m;
  }
  // Forgets the file (and the backup) so that a later save can be seen to write or not.
  void Forget() {
    fs::remove(SaveFile());
    engine::PlayerPrefs::DeleteKey(BackupKey());
  }
};

TEST_F(SaveModel, SecondSaveWithoutChangeReturnsAtOnce) {
  XPlayerPrefsSaveModel m;
  EXPECT_FALSE(Save(m)) << "nothing loaded or set: nothing to write";
  EXPECT_FALSE(fs::exists(SaveFile()));
  m.SetInt("a", 1);
  EXPECT_TRUE(Save(m));
  EXPECT_TRUE(fs::exists(SaveFile()));
  EXPECT_FALSE(m.IsChanged());
  Forget();
  EXPECT_FALSE(Save(m));
  EXPECT_FALSE(fs::exists(SaveFile()));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(BackupKey()));
}

TEST_F(SaveModel, SameValueCompletesWithoutWriting) {
  XPlayerPrefsSaveModel m;
  m.SetString("name", "x");
  ASSERT_TRUE(Save(m));
  std::int32_t crc = m.LastCrc();
  Forget();
  m.SetString("NAME", "x");
  EXPECT_TRUE(m.IsChanged());
  EXPECT_TRUE(Save(m));
  EXPECT_FALSE(fs::exists(SaveFile()));
  EXPECT_FALSE(m.IsChanged());
  EXPECT_EQ(m.LastCrc(), crc);
  m.SetString("name", "y");
  EXPECT_TRUE(Save(m));
  EXPECT_TRUE(fs::exists(SaveFile()));
}

// A first save always writes, even when a load brought back the very same bytes.
TEST_F(SaveModel, FirstSaveOfAProcessWritesWhatWasLoaded) {
  XPlayerPrefsSaveModel m;
  m.SetInt("a", 1);
  ASSERT_TRUE(Save(m));
  XPlayerPrefsSaveModel again = Load();
  EXPECT_TRUE(again.IsChanged());
  Forget();
  EXPECT_TRUE(Save(again));
  EXPECT_TRUE(fs::exists(SaveFile()));
}

TEST_F(SaveModel, SaveFromOnCompleteDoesNotReenter) {
  XPlayerPrefsSaveModel m;
  m.SetInt("a", 1);
  int inner = 0, outer = 0;
  m.Save(Dir(), "xplayerprefs.sav", [&] {
    ++outer;
    m.SetInt("a", 2);
    m.Save(Dir(), "xplayerprefs.sav", [&] { ++inner; });
  });
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 1) << "the save finished before onComplete, so a new save may run";
  EXPECT_EQ(Load().GetInt("a", 0), 2);
}

TEST_F(SaveModel, BackupIsOnDiskBeforeTheFileIsWritten) {
  // The file's place is taken by a directory: the file cannot be opened, the backup is written.
  fs::create_directories(SaveFile());
  XPlayerPrefsSaveModel m;
  m.SetInt("coins", 40);
  EXPECT_FALSE(Save(m));
  EXPECT_TRUE(m.IsChanged());
  EXPECT_EQ(m.LastCrc(), -255);
  EXPECT_GE(CountLogs(engine::LogType::Error), 1);
  // What a new process sees: prefs.json on disk holds the backup.
  engine::PlayerPrefs::Open(Dir());
  auto bytes = corvane::DecodeBase64(engine::PlayerPrefs::GetString(BackupKey()));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, m.ChunkData());
}

// Failed writes are retried at the next save request, whether or not anything changed since.
TEST_F(SaveModel, FailedWriteIsRetriedAtNextSave) {
  struct Row {
    const char* name;
    std::function<std::string(const fs::path&)> breakIt;  // returns the directory to save to
    std::function<void(const fs::path&)> mend;
  };
  const Row rows[] = {
      {"directory not creatable",
       [](const fs::path& d) {
         WriteFile(d / "blocker", {1});
         return (d / "blocker" / "sub").string();
       },
       [](const fs::path& d) { fs::remove(d / "blocker"); }},
      {"file not writable",
       [](const fs::path& d) {
         fs::create_directories(d / "xplayerprefs.sav");
         return d.string();
       },
       [](const fs::path& d) { fs::remove_all(d / "xplayerprefs.sav"); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fs::path d = dataDir() / "case";
    fs::remove_all(d);
    fs::create_directories(d);
    std::string dir = r.breakIt(d);
    XPlayerPrefsSaveModel m;
    m.SetInt("a", 1);
    int errors = CountLogs(engine::LogType::Error);
    EXPECT_FALSE(Save(m, dir));
    EXPECT_GT(CountLogs(engine::LogType::Error), errors);
    EXPECT_TRUE(m.IsChanged());
    r.mend(d);
    EXPECT_TRUE(Save(m, dir));
    Bytes file = ReadFile(fs::path(dir) / "xplayerprefs.sav");
    EXPECT_EQ(file, m.ChunkData());
  }
}

// A lost file comes back from its backup; without a backup a missing file is a first launch.
TEST_F(SaveModel, MissingFileRestoresFromItsBackup) {
  XPlayerPrefsSaveModel m;
  m.SetInt("a", 1);
  ASSERT_TRUE(Save(m));
  fs::remove(SaveFile());
  XPlayerPrefsSaveModel next = Load();
  EXPECT_EQ(next.GetInt("a", 0), 1);
  EXPECT_TRUE(next.IsLoaded());
  EXPECT_TRUE(next.IsChanged());
  EXPECT_TRUE(Save(next));
  EXPECT_EQ(ReadFile(SaveFile()), next.ChunkData());

  Forget();
  ASSERT_TRUE(engine::PlayerPrefs::Save());
  XPlayerPrefsSaveModel first = Load();
  EXPECT_FALSE(first.HasKey("a"));
  EXPECT_FALSE(first.IsLoaded());
  EXPECT_TRUE(first.IsChanged());
}

TEST_F(SaveModel, KeysKeepTheirCaseRulesAcrossSaveAndLoad) {
  XPlayerPrefsSaveModel m;
  m.SetInt("Level", 1);
  m.SetInt("LEVEL", 2);
  m.SetVector2("Pos", {1, 1});
  m.SetVector2("POS", {2, 2});
  ASSERT_EQ(m.intPool.size(), 1u);
  EXPECT_EQ(m.intPool.Find("level")->Key, "Level");
  EXPECT_EQ(m.vector2Pool.Keys(), std::vector<std::string>{"Pos"});
  EXPECT_EQ(m.vector2Pool.Find("pos")->Key, "POS");
  ASSERT_TRUE(Save(m));
  XPlayerPrefsSaveModel back = Load();
  EXPECT_EQ(back.GetInt("level", 0), 2);
  EXPECT_EQ(back.GetInt("lEvEl", 0), 2);
  back.SetInt("LEVEL", 3);
  EXPECT_EQ(back.intPool.size(), 1u);
  EXPECT_EQ(back.intPool.Find("Level")->Key, "Level");
  EXPECT_EQ(back.GetVector2("pos", {}), (engine::Vector2{2, 2}));
  EXPECT_EQ(back.vector2Pool.Find("pos")->Key, "POS");
}

TEST_F(SaveModel, GoodFileLoadsWithoutTheBackup) {
  XPlayerPrefsSaveModel m;
  m.SetString("s", "v");
  ASSERT_TRUE(Save(m));
  engine::PlayerPrefs::SetString(BackupKey(), "garbage");
  engine::PlayerPrefs::Save();
  XPlayerPrefsSaveModel back = Load();
  EXPECT_EQ(back.GetString("s", ""), "v");
  EXPECT_FALSE(back.IsLoaded());
  EXPECT_EQ(CountLogs(engine::LogType::Warning) + CountLogs(engine::LogType::Error), 0);
}

TEST_F(SaveModel, LoadFromBackupDirectly) {
  XPlayerPrefsSaveModel none;
  none.LoadFromBackup("ignored", "xplayerprefs.sav");  // absent: the default text, 6 bytes
  EXPECT_TRUE(none.IsLoaded());
  EXPECT_TRUE(none.IsChanged());
  EXPECT_NE(none.SerializeBody().find("\"IsLoaded\":true}"), std::string::npos);

  XPlayerPrefsSaveModel m;
  m.SetBool("b", true);
  ASSERT_TRUE(Save(m));
  XPlayerPrefsSaveModel back;
  back.LoadFromBackup("", "xplayerprefs.sav");
  EXPECT_TRUE(back.GetBool("B", false));
  EXPECT_FALSE(back.IsLoaded());

  engine::PlayerPrefs::SetString(BackupKey(), "");
  XPlayerPrefsSaveModel empty;
  empty.LoadFromBackup("", "xplayerprefs.sav");
  EXPECT_FALSE(empty.IsLoaded());
  EXPECT_TRUE(empty.IsChanged());
}

}  // namespace
