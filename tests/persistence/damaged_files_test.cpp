// damaged_files_test.cpp: every way the file or its backup can be damaged, as one table.
#include <gtest/gtest.h>
#include "zlib_reference.h"

#include <filesystem>

#include "framework/persistence/base64.h"
#include "persistence_fixture.h"

namespace {

namespace fs = std::filesystem;
using corvane::XPlayerPrefsSaveModel;
using persisttest::Bytes;
using persisttest::ReadFile;
using persisttest::WriteFile;

// MainFile and Backup say which copy the values came from (IsLoaded tells them apart).
enum class Expect { MainFile, Backup, Empty };

struct Case {
  std::string name;
  Bytes file;
  std::optional<std::string> backup;  // nothing: no backup key
  Expect expect;
};

void PutLe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
// A file whose checksum matches the given body, whatever the body is.
Bytes WithBody(std::string_view body) {
  Bytes b = persisttest::ToBytes("SAVEDATA");
  b.resize(16);
  PutLe32(b, 8, persisttest::ZlibCrc32(body.data(), body.size()));
  PutLe32(b, 12, std::uint32_t(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

class DamagedFiles : public persisttest::PersistenceTest {
 protected:
  void SetUp() override {
    PersistenceTest::SetUp();
    XPlayerPrefsSaveModel m;
    m.SetInt("APPSTART_TIMES", 5);
    m.SetString("name", "Zoe");
    m.SetVector2("p", {1, 2});
    bool ok = false;
    m.Save(dataDir().string(), "xplayerprefs.sav", [&] { ok = true; });
    ASSERT_TRUE(ok);
    good_ = ReadFile(SaveFile());
    goodBackup_ = engine::PlayerPrefs::GetString(BackupKey());
    want_ = persisttest::Snapshot(m);
  }

  // Puts the case on disk, loads as a new launch would, and checks the outcome.
  void Run(const Case& c) {
    SCOPED_TRACE(c.name);
    for (auto& e : fs::directory_iterator(dataDir())) fs::remove_all(e.path());
    WriteFile(SaveFile(), c.file);
    // The preference store is read from memory; its own durability is the engine's concern.
    if (c.backup)
      engine::PlayerPrefs::SetString(BackupKey(), *c.backup);
    else
      engine::PlayerPrefs::DeleteKey(BackupKey());

    XPlayerPrefsSaveModel m;
    m.LoadFromData(dataDir().string(), "xplayerprefs.sav");
    EXPECT_TRUE(m.IsChanged());
    switch (c.expect) {
      case Expect::MainFile:
        EXPECT_EQ(persisttest::Snapshot(m), want_);
        EXPECT_FALSE(m.IsLoaded());
        break;
      case Expect::Backup:
        EXPECT_EQ(persisttest::Snapshot(m), want_);
        EXPECT_TRUE(m.IsLoaded());
        EXPECT_TRUE(fs::exists(SaveFile())) << "a file with a good backup is left in place";
        break;
      case Expect::Empty:
        EXPECT_TRUE(persisttest::Snapshot(m).empty());
        EXPECT_TRUE(m.IsLoaded());
        // Neither copy loads: the file is kept aside before a save can replace it.
        EXPECT_FALSE(fs::exists(SaveFile()));
        EXPECT_EQ(ReadFile(dataDir() / "xplayerprefs.sav.corrupt-1"), c.file);
        break;
    }
  }

  Bytes good_;
  std::string goodBackup_;
  std::map<std::string, std::string> want_;
};

TEST_F(DamagedFiles, EverySingleBitFlipLoadsTheBackup) {
  for (std::size_t byte = 0; byte < good_.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes f = good_;
      f[byte] ^= std::uint8_t(1 << bit);
      // A length made larger reads the body up to the end of the file, which is all of it.
      bool longer =
          byte >= 12 && byte < 16 && Le32(f, 12) > Le32(good_, 12) && Le32(f, 12) < 0x80000000u;
      Run({"flip byte " + std::to_string(byte) + " bit " + std::to_string(bit), f, goodBackup_,
           longer ? Expect::MainFile : Expect::Backup});
      if (HasFailure()) return;
    }
  }
}

TEST_F(DamagedFiles, EveryTruncationLoadsTheBackup) {
  for (std::size_t n = 0; n < good_.size(); ++n) {
    Run({"cut to " + std::to_string(n), Bytes(good_.begin(), good_.begin() + long(n)), goodBackup_,
         Expect::Backup});
    if (HasFailure()) return;
  }
}

TEST_F(DamagedFiles, HeaderAndBackupTable) {
  auto edit = [&](auto f) {
    Bytes b = good_;
    f(b);
    return b;
  };
  auto withLength = [&](std::uint32_t n) { return edit([&](Bytes& b) { PutLe32(b, 12, n); }); };
  std::uint32_t len = Le32(good_, 12);
  Bytes flipped = edit([](Bytes& b) { b[20] ^= 0x01; });
  auto b64 = [](const Bytes& b) { return corvane::EncodeBase64(b); };
  Bytes bodyOnly(good_.begin() + 16, good_.end());

  const Case rows[] = {
      {"intact", good_, goodBackup_, Expect::MainFile},
      {"intact, no backup", good_, std::nullopt, Expect::MainFile},
      {"trailing bytes after the body are ignored", edit([](Bytes& b) { b.push_back('x'); }),
       goodBackup_, Expect::MainFile},
      {"first tag wrong", edit([](Bytes& b) { b[3] = 'X'; }), goodBackup_, Expect::Backup},
      {"second tag wrong", edit([](Bytes& b) { b[4] = 'd'; }), goodBackup_, Expect::Backup},
      {"tags swapped",
       edit([](Bytes& b) { std::swap_ranges(b.begin(), b.begin() + 4, b.begin() + 4); }),
       goodBackup_, Expect::Backup},
      {"checksum wrong", edit([](Bytes& b) { b[8] ^= 0xFF; }), goodBackup_, Expect::Backup},
      // A length past the end reads what is there: the whole body, so the checksum holds.
      {"length one larger", withLength(len + 1), goodBackup_, Expect::MainFile},
      {"length much larger", withLength(len + 100000), goodBackup_, Expect::MainFile},
      {"length one smaller", withLength(len - 1), goodBackup_, Expect::Backup},
      {"length zero", withLength(0), goodBackup_, Expect::Backup},
      {"length negative", withLength(0xFFFFFFFFu), goodBackup_, Expect::Backup},
      {"length most negative", withLength(0x80000000u), goodBackup_, Expect::Backup},
      {"length huge", withLength(0x7FFFFFFFu), goodBackup_, Expect::MainFile},
      {"length huge, body cut", edit([](Bytes& b) {
         PutLe32(b, 12, 0x7FFFFFFFu);
         b.pop_back();
       }),
       goodBackup_, Expect::Backup},
      {"15 bytes", Bytes(good_.begin(), good_.begin() + 15), goodBackup_, Expect::Backup},
      {"empty file", {}, goodBackup_, Expect::Backup},
      {"body alone", bodyOnly, goodBackup_, Expect::Backup},
      {"checksum matches, body is not JSON", WithBody("not json"), goodBackup_, Expect::Backup},
      {"checksum matches, body is null", WithBody("null"), goodBackup_, Expect::Backup},
      {"checksum matches, pool is null", WithBody("{\"intPool\":null}"), goodBackup_,
       Expect::Backup},
      {"checksum matches, value out of range",
       WithBody("{\"intPool\":{\"a\":{\"Key\":\"a\",\"Value\":9999999999}}}"), goodBackup_,
       Expect::Backup},
      // Backup rows: the main file is damaged, so the backup decides.
      {"backup missing", flipped, std::nullopt, Expect::Empty},
      {"backup empty", flipped, std::string(), Expect::Empty},
      {"backup not Base64", flipped, std::string("%%%not base64%%%"), Expect::Empty},
      {"backup Base64 of 15 bytes", flipped, b64(Bytes(good_.begin(), good_.begin() + 15)),
       Expect::Empty},
      {"backup damaged too", flipped, b64(flipped), Expect::Empty},
      {"backup has wrong tags", flipped, b64(edit([](Bytes& b) { b[0] = 'X'; })), Expect::Empty},
      {"backup negative length", flipped, b64(withLength(0xFFFFFFFFu)), Expect::Empty},
      {"backup body not JSON", flipped, b64(WithBody("{")), Expect::Empty},
      {"backup cut short", flipped, goodBackup_.substr(0, goodBackup_.size() / 2 / 4 * 4),
       Expect::Empty},
      {"backup with line breaks", flipped, goodBackup_.substr(0, 8) + "\n" + goodBackup_.substr(8),
       Expect::Backup},
  };
  for (const Case& c : rows) {
    Run(c);
  }
}

// After both copies failed, the next save writes the new values to both places.
TEST_F(DamagedFiles, SaveAfterBothCopiesFailedWritesBoth) {
  Bytes f = good_;
  f[20] ^= 1;
  Run({"both damaged", f, std::string("!"), Expect::Empty});
  XPlayerPrefsSaveModel m;
  m.LoadFromData(dataDir().string(), "xplayerprefs.sav");  // now missing: first launch
  m.SetInt("fresh", 1);
  bool ok = false;
  m.Save(dataDir().string(), "xplayerprefs.sav", [&] { ok = true; });
  ASSERT_TRUE(ok);
  EXPECT_EQ(ReadFile(SaveFile()), m.ChunkData());
  EXPECT_EQ(engine::PlayerPrefs::GetString(BackupKey()), corvane::EncodeBase64(m.ChunkData()));
}

}  // namespace
