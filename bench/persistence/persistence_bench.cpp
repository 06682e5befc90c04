// persistence_bench.cpp: XPlayerPrefs saves against the I/O floor, load time, and CRC-32 speed
// against zlib.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/context.h"
#include "engine/json.h"
#include "engine/prefs.h"
#include "framework/persistence/base64.h"
#include "framework/persistence/crc32.h"
#include "framework/persistence/save_body.h"
#include "framework/persistence/xplayer_prefs.h"
#include "tests/persistence/zlib_reference.h"

namespace {

namespace fs = std::filesystem;
using corvane::XPlayerPrefs;

// A data directory on the same disk as the build (not /tmp, which may be memory).
const std::string& DataDir() {
  static const std::string dir = [] {
    fs::path d = fs::current_path() / "bench-persistence-data";
    fs::remove_all(d);
    fs::create_directories(d);
    return d.string();
  }();
  return dir;
}

// A fresh store of n entries of mixed kinds, saved once.
void FreshStore(int n) {
  engine::Application::Config cfg;
  cfg.dataDir = DataDir();
  engine::Application::Configure(cfg);
  for (auto& e : fs::directory_iterator(DataDir())) fs::remove_all(e.path());
  engine::PlayerPrefs::Open(DataDir());
  engine::Context::Current().RestartUpperLayers();
  for (int i = 0; i < n; ++i) {
    std::string k = "player_key_" + std::to_string(i);
    switch (i % 4) {
      case 0:
        XPlayerPrefs::SetInt(k, i * 37);
        break;
      case 1:
        XPlayerPrefs::SetString(k, "value text " + std::to_string(i));
        break;
      case 2:
        XPlayerPrefs::SetFloat(k, float(i) / 3);
        break;
      case 3:
        XPlayerPrefs::SetVector2(k, {float(i), 0.5f});
        break;
    }
  }
  XPlayerPrefs::Save();
}

void BM_Save(benchmark::State& state) {
  FreshStore(int(state.range(0)));
  int v = 0;
  for (auto _ : state) {
    XPlayerPrefs::SetInt("player_key_0", ++v);  // one change per save
    XPlayerPrefs::Save();
  }
  state.counters["file_bytes"] = double(XPlayerPrefs::Model()->ChunkData().size());
}
BENCHMARK(BM_Save)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void WriteAllOrDie(int fd, const std::string& s) {
  const char* p = s.data();
  std::size_t left = s.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) std::abort();
    p += n;
    left -= std::size_t(n);
  }
}

// The floor: the same bytes to the same two places with the same calls (the preference file by
// temporary file, sync, rename and directory sync; the save file truncated, written and synced).
struct Floor {
  std::string prefs, file, prefsPath, tmp, savePath;
  Floor() {
    const auto& chunk = XPlayerPrefs::Model()->ChunkData();
    file.assign(chunk.begin(), chunk.end());
    engine::Json j = engine::Json::object();
    for (auto& [k, val] : engine::PlayerPrefs::All()) j[k] = val;
    prefs = j.dump();
    prefsPath = DataDir() + "/prefs.json";
    tmp = prefsPath + ".tmp";
    savePath = XPlayerPrefs::GetSavePath();
  }
  void Write() const {
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    WriteAllOrDie(fd, prefs);
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), prefsPath.c_str());
    int dfd = ::open(DataDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dfd);
    ::close(dfd);
    fd = ::open(savePath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (::ftruncate(fd, 0) != 0) std::abort();
    WriteAllOrDie(fd, file);
    ::fsync(fd);
    ::close(fd);
  }
};

void BM_IoFloor(benchmark::State& state) {
  FreshStore(int(state.range(0)));
  Floor floor;
  for (auto _ : state) floor.Write();
}
BENCHMARK(BM_IoFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Save and floor in alternation, so that both see the same disk; the counters are the medians of
// each and their ratio (sync latency on a shared disk drifts too much for separate runs).
void BM_SaveOverFloor(benchmark::State& state) {
  FreshStore(int(state.range(0)));
  Floor floor;
  std::vector<double> save, io;
  int v = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    auto t0 = Clock::now();
    XPlayerPrefs::SetInt("player_key_0", ++v);
    XPlayerPrefs::Save();
    auto t1 = Clock::now();
    floor.Write();
    auto t2 = Clock::now();
    save.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    io.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  auto median = [](std::vector<double>& x) {
    std::nth_element(x.begin(), x.begin() + long(x.size() / 2), x.end());
    return x[x.size() / 2];
  };
  double s = median(save), f = median(io);
  state.counters["save_us"] = s;
  state.counters["floor_us"] = f;
  state.counters["ratio"] = s / f;
}
BENCHMARK(BM_SaveOverFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The share of a save spent in the engine's preference file: its JSON text with the backup.
void BM_PrefsJsonText(benchmark::State& state) {
  FreshStore(int(state.range(0)));
  for (auto _ : state) {
    engine::Json j = engine::Json::object();
    for (auto& [k, val] : engine::PlayerPrefs::All()) j[k] = val;
    std::string text = j.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_PrefsJsonText)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The CPU part of a save, as Save does it: the body into the kept file buffer, its checksum, the
// header, and the Base64 of the file bytes.
void BM_SaveCpu(benchmark::State& state) {
  FreshStore(int(state.range(0)));
  auto* m = XPlayerPrefs::Model();
  std::vector<std::uint8_t> chunk;
  for (auto _ : state) {
    std::size_t end = corvane::WriteSaveBody(chunk, 16, *m);
    std::uint32_t crc = corvane::CRC32::Update(0, chunk.data() + 16, end - 16);
    chunk.resize(end);
    std::memcpy(chunk.data(), "SAVEDATA", 8);
    std::memcpy(chunk.data() + 8, &crc, 4);
    std::uint32_t n = std::uint32_t(end - 16);
    std::memcpy(chunk.data() + 12, &n, 4);
    std::string b64 = corvane::EncodeBase64(chunk);
    benchmark::DoNotOptimize(b64.data());
  }
}
BENCHMARK(BM_SaveCpu)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Init of a new process: read, verify and parse the file.
void BM_InitLoad(benchmark::State& state) {
  FreshStore(int(state.range(0)));
  for (auto _ : state) {
    engine::Context::Current().RestartUpperLayers();
    XPlayerPrefs::Init();
    benchmark::DoNotOptimize(XPlayerPrefs::Model());
  }
  if (XPlayerPrefs::Model()->intPool.size() != std::size_t(state.range(0) + 3) / 4) std::abort();
}
BENCHMARK(BM_InitLoad)->Arg(1000)->Unit(benchmark::kMicrosecond);

std::vector<std::uint8_t> Buffer(std::size_t n) {
  std::vector<std::uint8_t> b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i * 131 + 7);
  return b;
}

// The CRC runs follow benchmarks that wait on file I/O; each of the three warms up alike before
// its timed loop, so whichever runs first is not measured on a cold core. (Done here rather than
// with MinWarmUpTime, which would rename the runs the table looks up.)
template <class F>
void WarmUp(F&& crc) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
  while (std::chrono::steady_clock::now() < until) benchmark::DoNotOptimize(crc());
}

void BM_Crc32(benchmark::State& state) {
  auto buf = Buffer(std::size_t(state.range(0)));
  const auto crc = [&buf] { return corvane::CRC32::GetCrc32(std::span(buf)); };
  WarmUp(crc);
  for (auto _ : state) benchmark::DoNotOptimize(crc());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc32)->Arg(4 << 10)->Arg(1 << 20);

void BM_Crc32Zlib(benchmark::State& state) {
  auto buf = Buffer(std::size_t(state.range(0)));
  const auto crc = [&buf] { return persisttest::ZlibCrc32(buf.data(), buf.size()); };
  WarmUp(crc);
  for (auto _ : state) benchmark::DoNotOptimize(crc());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc32Zlib)->Arg(4 << 10)->Arg(1 << 20);

// The strongest peer, called directly: ours must cost nothing on top of it.
void BM_Crc32Libdeflate(benchmark::State& state) {
  auto buf = Buffer(std::size_t(state.range(0)));
  const auto crc = [&buf] { return libdeflate_crc32(0, buf.data(), buf.size()); };
  WarmUp(crc);
  for (auto _ : state) benchmark::DoNotOptimize(crc());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc32Libdeflate)->Arg(4 << 10)->Arg(1 << 20);

// --- prefs.json's own text: the hand writer against nlohmann's, and the entry-by-entry reader
// against nlohmann's ordered and plain parsers, over the same store.

// A store shaped like the game's: the save file's Base64 backup, the game's own record (JSON
// text, so full of quotes to escape), and many short entries.
std::map<std::string, std::string> PrefsLike(int shortEntries, std::size_t backupBytes) {
  std::map<std::string, std::string> v;
  std::string backup;
  for (std::size_t i = 0; i < backupBytes; ++i)
    backup += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 7919) % 64];
  v["xplayerprefs.sav_bkdata"] = backup;
  std::string record = "{\"nList\":[";
  for (int i = 0; i < 200; ++i)
    record += (i ? ",\"" : "\"") + std::string("chara") + std::to_string(i) + "_a\"";
  record += "],\"name\":\"人录取!内定者\"}";
  v["SAVEDATA"] = record;
  for (int i = 0; i < shortEntries; ++i) v["key_" + std::to_string(i)] = std::to_string(i * 31);
  return v;
}

void BM_PrefsWrite_Hand(benchmark::State& state) {
  auto v = PrefsLike(int(state.range(0)), std::size_t(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = engine::prefs_text::Write(v);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
void BM_PrefsWrite_Nlohmann(benchmark::State& state) {
  auto v = PrefsLike(int(state.range(0)), std::size_t(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    nlohmann::json j(v);
    std::string text = j.dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_PrefsWrite_Hand)
    ->Args({100, 200000})
    ->Args({100000, 1000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefsWrite_Nlohmann)
    ->Args({100, 200000})
    ->Args({100000, 1000})
    ->Unit(benchmark::kMicrosecond);

void BM_PrefsRead_EntryByEntry(benchmark::State& state) {
  std::string text = engine::prefs_text::Write(PrefsLike(int(state.range(0)), 1000));
  for (auto _ : state) benchmark::DoNotOptimize(engine::prefs_text::Parse(text).values.size());
}
void BM_PrefsRead_NlohmannPlain(benchmark::State& state) {
  std::string text = engine::prefs_text::Write(PrefsLike(int(state.range(0)), 1000));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text).size());
}
void BM_PrefsRead_NlohmannOrdered(benchmark::State& state) {
  std::string text = engine::prefs_text::Write(PrefsLike(int(state.range(0)), 1000));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text).size());
}
BENCHMARK(BM_PrefsRead_EntryByEntry)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefsRead_NlohmannPlain)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefsRead_NlohmannOrdered)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
