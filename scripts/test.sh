#!/usr/bin/env bash
# test.sh: set up, then run every test: Release, AddressSanitizer+UBSan, short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh build test
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== Source checks: formatting, include layering, package metadata"
./scripts/check_format.sh
python3 scripts/check_layers.py
appstreamcli validate --no-net packaging/*.metainfo.xml

echo "== Release build and tests"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

echo "== Corvane installed as a package; the example app built against it and played"
./scripts/example.sh

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

if [ -f fuzz/CMakeLists.txt ]; then
  echo "== Fuzz targets (short runs from the committed corpora)"
  cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
    -DCMAKE_CXX_COMPILER=clang++-14 -DDESKPICK_FUZZ=ON -DDESKPICK_TESTS=OFF >/dev/null
  targets=$(cmake --build build/fuzz --target help | sed -n 's/^\.\.\. \(fuzz_[A-Za-z0-9_]*\).*/\1/p' | sort -u)
  # shellcheck disable=SC2086
  cmake --build build/fuzz -j"$jobs" --target $targets
  for name in $targets; do
    bin=$(find build/fuzz/fuzz -type f -name "$name" -perm -u+x | head -n1)
    dir=fuzz/$(basename "$(dirname "$bin")")
    short=${name#fuzz_}
    corpus=$dir/corpus
    [ -d "$dir/corpus/$short" ] && corpus=$dir/corpus/$short
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "-- $name ($corpus)"
    "$bin" -max_total_time="${FUZZ_SECONDS:-10}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
      "$work" 2>&1 | tail -n 1
    rm -rf "$work"
  done
fi
echo "== all tests passed"
