// startup_bench.cpp: cold start of `deskpick --headless` to its first presented frame, against a
// bare SDL2 program that opens the same software renderer and presents one frame holding the
// title's picture.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Measures process starts from the outside: the app running a one-frame script, then this same
// binary run again as a bare SDL program. main chooses the role, since --bare-start goes straight
// to BareStart while a normal run stores its own path in g_self and starts the benchmarks.
// BM_ColdStart launches both children in turn through RunOnce and reports the app's time, with the
// floor and the ratio as counters.
extern char** environ;

namespace {

std::string g_self;

// The floor draws what a first frame needs at the least: the title's picture decoded and
// copied as a texture, not only a clear.
int BareStart() {
  if (SDL_Init(0) != 0) return 1;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  int w = 0, h = 0, n = 0;
  // The last argument forces four channels whatever the PNG holds, so a row is w * 4 bytes, the
  // pitch passed to SDL_UpdateTexture.
  unsigned char* px = stbi_load(DESKPICK_SOURCE_ASSETS "/sprites/bg_title.png", &w, &h, &n, 4);
  if (!px) return 1;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
  SDL_UpdateTexture(t, nullptr, px, w * 4);
  stbi_image_free(px);
  SDL_SetRenderDrawColor(r, 40, 40, 40, 255);
  SDL_RenderClear(r);
  SDL_RenderCopy(r, t, nullptr, nullptr);
  SDL_RenderPresent(r);
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
  SDL_Quit();
  return 0;
}

double RunOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers borrow from args, which must outlive the spawn; the list ends with a null as
  // posix_spawn requires.
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child's stderr is discarded, while its stdout is still inherited.
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return -1;
  int st = 0;
  // Returns once the child has ended, so the time covers spawn, run and exit.
  waitpid(pid, &st, 0);
  auto t1 = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&fa);
  return std::chrono::duration<double>(t1 - t0).count();
}

void BM_ColdStart(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "deskpick-bench-start";
  std::filesystem::create_directories(dir);
  std::string script = (dir / "first-frame.txt").string();
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // first child reads it.
  std::ofstream(script) << "frames 1\nquit\n";
  double ours = 0, bare = 0;
  int n = 0;
  for (auto _ : state) {
    // Wiped before each launch, so no run starts from data an earlier one left behind.
    std::filesystem::remove_all(dir / "data");
    double a = RunOnce({DESKPICK_EXE, "--headless", "--offline", "--seed", "1", "--data-dir",
                        (dir / "data").string(), "--script", script});
    double b = RunOnce({g_self, "--bare-start"});
    state.SetIterationTime(a);
    ours += a;
    bare += b;
    ++n;
  }
  state.counters["start_ms"] = ours / n * 1e3;
  state.counters["floor_ms"] = bare / n * 1e3;
  state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_ColdStart)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare-start") == 0) return BareStart();
  g_self = std::filesystem::read_symlink("/proc/self/exe").string();
  // Set before the benchmarks run because the children inherit these through environ.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
