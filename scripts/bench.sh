#!/usr/bin/env bash
# bench.sh: builds the benchmarks in Release and prints one table of every performance figure.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh build bench
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)"
out=build/bench/results
mkdir -p "$out"
for b in build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  echo "bench: $name" >&2
  # Run inside the results folder: benchmarks that write files keep them there.
  (cd "$out" && "../bench/$name" --benchmark_format=console --benchmark_out="$name.json" \
    --benchmark_out_format=json --benchmark_min_time=0.2 \
    --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true >"$name.txt" 2>&1) ||
    echo "$name failed (see $out/$name.txt)" >&2
done
# Whole-program figures (memory, CPU, first frame, frame times), headless and under Xvfb.
echo "bench: whole-program session figures" >&2
python3 tools/session_bench.py build/bench "$out/session.json" || echo "session bench failed" >&2
# The web build in headless Chromium as a phone player gets it, its first frame against a bare
# Emscripten SDL page (the floor, built beside it).
rm -f "$out/web.json" "$out/web_sizes.txt"
echo "bench: web build and browser figures" >&2
if ./scripts/web.sh >"$out/web_build.log" 2>&1 &&
  NODE_PATH=/usr/share/nodejs cmake --build build/web -j4 --target deskpick_floor >>"$out/web_build.log" 2>&1 &&
  { [ -d web/tests/node_modules ] || npm ci --prefix web/tests --no-audit --no-fund >/dev/null; }; then
  python3 bench/web/web_bench.py build/web/site build/web/floor "$out/web.json" ||
    echo "web bench failed" >&2
else
  echo "web build failed (see $out/web_build.log)" >&2
fi
python3 tools/bench_table.py "$out"/bench_*.json "$out/session.json" "$out/web.json"
if [ -f "$out/web_sizes.txt" ]; then cat "$out/web_sizes.txt"; fi
