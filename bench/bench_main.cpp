// bench_main.cpp: Google Benchmark's entry with the per-run context every benchmark runs in,
// holding the stores of every layer as the game's own run does.
#include <benchmark/benchmark.h>

#include "app/scenes.h"
#include "engine/context.h"

int main(int argc, char** argv) {
  engine::Context context({app::MakeStores});
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
