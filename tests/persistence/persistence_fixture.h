// persistence_fixture.h: engine fixture with log capture, file helpers and simulated restarts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/persistence/xplayer_prefs.h"
#include "framework/persistence/xplayer_prefs_save_model.h"
#include "tests/support/engine_fixture.h"

namespace persisttest {

using Bytes = std::vector<std::uint8_t>;

// A path that cannot be opened gives an empty vector, the same as an empty file, so a test that
// must tell the two apart checks for existence itself.
inline Bytes ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}
inline void WriteFile(const std::filesystem::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}
inline Bytes ToBytes(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Every value of a model as "kind:key" -> text, independent of order.
inline std::map<std::string, std::string> Snapshot(const corvane::XPlayerPrefsSaveModel& m) {
  std::map<std::string, std::string> out;
  auto put = [&](const char* kind, const std::string& key, std::string v) {
    std::string k = std::string(kind) + ":" + key;
    // Folds ASCII case in the map key only, while the entry's own Key spelling stays in the text.
    // An int entry "Level" of 3 becomes "I:LEVEL" -> "Level=3", so a changed spelling still makes
    // two snapshots differ.
    for (auto& c : k) c = char(std::toupper(static_cast<unsigned char>(c)));
    out[k] = std::move(v);
  };
  m.strPool.ForEach([&](const auto& e) { put("s", e.key, e.value.Key + "=" + e.value.Value); });
  m.intPool.ForEach(
      [&](const auto& e) { put("i", e.key, e.value.Key + "=" + std::to_string(e.value.Value)); });
  // std::to_string keeps six decimals, so 2.0f / 7 is compared as 0.285714 and smaller differences
  // go unnoticed.
  m.floatPool.ForEach(
      [&](const auto& e) { put("f", e.key, e.value.Key + "=" + std::to_string(e.value.Value)); });
  m.boolPool.ForEach(
      [&](const auto& e) { put("b", e.key, e.value.Key + (e.value.Value ? "=1" : "=0")); });
  m.vector2Pool.ForEach([&](const auto& e) {
    put("v2", e.key,
        e.value.Key + "=" + std::to_string(e.value.ValueX) + "," + std::to_string(e.value.ValueY));
  });
  m.vector3Pool.ForEach([&](const auto& e) {
    put("v3", e.key,
        e.value.Key + "=" + std::to_string(e.value.ValueX) + "," + std::to_string(e.value.ValueY) +
            "," + std::to_string(e.value.ValueZ));
  });
  return out;
}

class PersistenceTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Subscribed after the base set-up, so messages logged during that are not captured. The
    // handler holds this, so it must be removed before the fixture goes away.
    logId_ = engine::LogEvents::Subscribe(
        [this](const std::string& msg, const std::string&, engine::LogType t) {
          logs_.push_back({t, msg});
        });
  }
  void TearDown() override {
    // Comes first so that nothing logged by the base teardown reaches logs_.
    engine::LogEvents::Unsubscribe(logId_);
    EngineTest::TearDown();
  }

  // A new process: the preference store re-read from disk and the key-value store forgotten.
  void Restart() {
    // logs_ is not cleared by a restart, so log counts run on across it and a test compares
    // against an earlier count.
    engine::PlayerPrefs::Open(dataDir().string());
    engine::Context::Current().RestartUpperLayers();
  }

  int CountLogs(const std::string& msg) const {
    int n = 0;
    // Only a message equal to the whole text counts; a longer one that contains it does not.
    for (auto& l : logs_) n += l.msg == msg;
    return n;
  }
  int CountLogs(engine::LogType t) const {
    int n = 0;
    for (auto& l : logs_) n += l.type == t;
    return n;
  }

  std::filesystem::path SaveFile() const { return dataDir() / "xplayerprefs.sav"; }
  // The preference store key that holds the Base64 copy of the save file; the damaged-file tests
  // overwrite or delete it to control the fallback.
  static std::string BackupKey() { return "xplayerprefs.sav_bkdata"; }

  struct Line {
    engine::LogType type;
    std::string msg;
  };
  std::vector<Line> logs_;
  std::uint64_t logId_ = 0;
};

}  // namespace persisttest
