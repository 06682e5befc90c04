#!/usr/bin/env bash
# test.sh: set up, then run every test: Release, AddressSanitizer+UBSan, clang's sanitizers over
# the unit tests, short fuzz runs, the web build in a browser.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh build test
jobs=$(nproc)
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Each stage's header says how long the run has taken so far, so CI's time reads off the log.
stage() { printf '== %s (at %dm%02ds)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }

stage "Source checks: formatting, include layering, package metadata"
./scripts/check_format.sh
python3 scripts/check_layers.py
appstreamcli validate --no-net packaging/*.metainfo.xml

stage "Release build and tests"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

stage "Corvane installed as a package; the example app built against it and played"
./scripts/example.sh

stage "Corvane API reference (Doxygen; a warning fails)"
cmake --build --preset release --target corvane_docs

stage "The .deb, built as a distribution would (its own tree and flags), checked by lintian"
./scripts/deb.sh

stage "Corvane as shared libraries: the layers and their unit tests (unoptimised: the linkage is what is tested)"
cmake --preset shared >/dev/null
layer_tests="engine render audio runner core persistence ads promo tracking share collections http"
# shellcheck disable=SC2046
cmake --build --preset shared -j"$jobs" --target $(printf 'test_%s ' $layer_tests)
ctest --test-dir build/shared --output-on-failure -j"$jobs" -R "^($(echo "$layer_tests" | tr ' ' '|'))\$"

stage "AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

stage "clang AddressSanitizer + UndefinedBehaviorSanitizer (float-to-integer overflow too): unit tests and fuzz targets"
# One clang build with libFuzzer's coverage serves both the unit tests and the fuzz targets.
cmake --preset fuzz >/dev/null
help=$(cmake --build --preset fuzz --target help)
units=$(echo "$help" | sed -n 's/^\.\.\. \(test_[A-Za-z0-9_]*\).*/\1/p' | sort -u)
targets=$(echo "$help" | sed -n 's/^\.\.\. \(fuzz_[A-Za-z0-9_]*\).*/\1/p' | sort -u)
# shellcheck disable=SC2086
cmake --build --preset fuzz -j"$jobs" --target $units $targets
mods=$(echo "$units" | sed 's/^test_//' | paste -sd'|')
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/fuzz --output-on-failure -j"$jobs" -R "^($mods)\$"

stage "Fuzz targets (short runs from the committed corpora)"
shm_before=$(ls -A /dev/shm 2>/dev/null | sort || true)
for name in $targets; do
  bin=$(find build/fuzz/fuzz -type f -name "$name" -perm -u+x | head -n1)
  dir=fuzz/$(basename "$(dirname "$bin")")
  short=${name#fuzz_}
  corpus=$dir/corpus
  [ -d "$dir/corpus/$short" ] && corpus=$dir/corpus/$short
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  echo "-- $name ($corpus)"
  ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$bin" -max_total_time="${FUZZ_SECONDS:-10}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=0 "$work" 2>&1 | tail -n 1
  rm -rf "$work"
done
shm_after=$(ls -A /dev/shm 2>/dev/null | sort || true)
if [ "$shm_before" != "$shm_after" ]; then
  echo "fuzz targets left files in /dev/shm:" >&2
  comm -13 <(echo "$shm_before") <(echo "$shm_after") >&2
  exit 1
fi
stage "Web build and browser tests"
./scripts/web.sh
web/tests/run.sh

stage "all tests passed"
