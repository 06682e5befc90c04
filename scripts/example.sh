#!/usr/bin/env bash
# example.sh: installs Corvane from build/release into a staging prefix and uses only that
# installed package, the way a game outside this tree does:
#   - every installed header compiles on its own with the package's pkg-config flags, and no
#     internal header was installed; each component is found on its own, and a missing one is
#     named;
#   - docs/hello.md's files, extracted into a folder outside the tree, build with CMake and with
#     plain pkg-config, and its script runs headless;
#   - examples/ builds (no C++ standard set there); the counter app is played twice against the
#     dev promotion server, the second time beside deskpick, then reflex twice, each checked
#     for what it shows and keeps;
#   - reflex and hello run while deskpick runs, on one machine, each with its own data.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
stage=$root/build/stage
rm -rf "$stage" build/examples build/example-run
cmake --install build/release --prefix "$stage" --component corvane >/dev/null
export PKG_CONFIG_PATH=$stage/lib/pkgconfig
jobs=$(nproc)

echo "-- installed libraries and headers"
built_in=$(grep -l -F "$root" "$stage"/lib/*.a "$stage"/lib/*.so* 2>/dev/null || true)
[ -z "$built_in" ] || { echo "example: a path of this tree is in" $built_in >&2; exit 1; }
internal=$(cd "$stage/include/corvane" &&
  find . -path '*/backends/*' -o -path '*/ads_sdk/*' -o -path '*/android/*' -o -name 'automation.h' \
    -o -name 'save_body.h' -o -name 'save_file_io.h' -o -name 'curl_library.h' -o -name '*_fixture.h')
[ -z "$internal" ] || { echo "example: internal headers installed:" $internal >&2; exit 1; }
cflags=$(pkg-config --cflags corvane)
# shellcheck disable=SC2016
(cd "$stage/include/corvane" && find . -name '*.h' | sed 's|^\./||' | sort) |
  xargs -P"$jobs" -I{} sh -c 'echo "#include \"$1\"" | c++ -x c++ -fsyntax-only -Wall $2 - ||
    { echo "example: $1 does not compile on its own" >&2; exit 255; }' _ {} "$cflags"

echo "-- find_package(Corvane COMPONENTS ...) one by one"
probe=$(mktemp -d)
cat >"$probe/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.25)
project(probe CXX)
find_package(Corvane 0.1 REQUIRED COMPONENTS ${ASK})
set(have "")
foreach(c engine backend_sdl backend_headless runner services framework)
  if(TARGET Corvane::${c})
    list(APPEND have ${c})
  endif()
endforeach()
message(STATUS "have: ${have}")
CM
while read -r ask want; do
  got=$(cmake -S "$probe" -B "$probe/b-$ask" -DCMAKE_PREFIX_PATH="$stage" -DASK="$ask" 2>&1 |
    sed -n 's/^-- have: //p')
  [ "$got" = "$want" ] || { echo "example: component $ask gave '$got', not '$want'" >&2; exit 1; }
done <<'LIST'
engine engine
services engine;services
framework engine;services;framework
runner engine;backend_sdl;backend_headless;runner
LIST
if cmake -S "$probe" -B "$probe/b-bad" -DCMAKE_PREFIX_PATH="$stage" -DASK="framework;nosuch" \
  >"$probe/bad.txt" 2>&1 || ! grep -q "missing component nosuch" "$probe/bad.txt"; then
  echo "example: an unknown component was not named" >&2; cat "$probe/bad.txt" >&2; exit 1
fi
rm -rf "$probe"

echo "-- docs/hello.md, outside the tree"
hello=$(mktemp -d)
trap 'rm -rf "$hello"' EXIT
python3 - docs/hello.md "$hello" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
files = re.findall(r"^```\w+ file=(\S+)\n(.*?)^```$", text, re.S | re.M)
if len(files) < 3:
    sys.exit("example: docs/hello.md lost its files")
for name, body in files:
    with open(f"{sys.argv[2]}/{name}", "w", encoding="utf-8") as f:
        f.write(body)
PY
cmake -S "$hello" -B "$hello/build" -DCMAKE_PREFIX_PATH="$stage" >/dev/null
cmake --build "$hello/build" -j"$jobs" >/dev/null
# shellcheck disable=SC2046
c++ -o "$hello/hello-pc" "$hello/main.cpp" $(pkg-config --cflags --libs corvane)

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$root/build/example-run
mkdir -p "$work"
# Every app here keeps its data under this one home, as on a player's machine.
export XDG_DATA_HOME=$work/xdg
# The second binary (from pkg-config) goes on from the count the first one kept.
waves=0
for bin in build/hello hello-pc; do
  waves=$((waves + 2))
  (cd "$hello" && rm -f log.txt waved.json && "./$bin" --headless --script run.txt --log log.txt 2>/dev/null)
  grep -qx $'info\t\\[Hello\\]waved '"$waves" "$hello/log.txt" ||
    { echo "example: hello ($bin) did not count its waves" >&2; exit 1; }
  grep -q "\"Waved $waves times\"" "$hello/waved.json" ||
    { echo "example: hello ($bin) does not show its count" >&2; exit 1; }
done
echo "hello: passed"

echo "-- examples/"
cmake -S examples -B build/examples -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$stage" >/dev/null
cmake --build build/examples -j"$jobs"

cd "$work"
"$root/build/release/tools/promo_server/promo_server" --port 0 >promo.out 2>promo.log &
promo=$!
beside=
trap 'kill $promo $beside 2>/dev/null || true; rm -rf "$hello"' EXIT
for _ in $(seq 50); do grep -q '^listening on ' promo.out && break; sleep 0.1; done
base=$(sed -n 's/^listening on //p' promo.out)
[ -n "$base" ] || { echo "example: the promotion server did not start" >&2; exit 1; }

data=$XDG_DATA_HOME/corvane-counter
for launch in 1 2; do
  mkdir -p "run$launch"
  rm -f "$data/datas/screencapture.jpg"
  if [ "$launch" = 2 ]; then
    # deskpick holds its own data directory meanwhile.
    printf 'wait 86400\n' >beside.txt
    "$root/build/release/app/deskpick" --headless --offline --script beside.txt --log deskpick.log 2>/dev/null &
    beside=$!
    for _ in $(seq 100); do grep -q 'deskpick starting' deskpick.log 2>/dev/null && break; sleep 0.1; done
    grep -q 'deskpick starting' deskpick.log || { echo "example: deskpick did not start" >&2; exit 1; }
  fi
  (cd "run$launch" && "$root/build/examples/corvane_counter" --headless \
    --seed 7 --promo-base "$base" --script "$root/examples/counter/run.txt" --log log.txt)
  if [ "$launch" = 2 ]; then
    kill -0 "$beside" 2>/dev/null || { echo "example: deskpick ended before the counter did" >&2; exit 1; }
    kill -TERM "$beside"
    wait "$beside" || { echo "example: deskpick beside the counter failed" >&2; exit 1; }
    beside=
    [ -d "$XDG_DATA_HOME/deskpick" ] || { echo "example: deskpick has no data directory of its own" >&2; exit 1; }
  fi
  python3 - "run$launch" "$launch" "$data" <<'PY'
import json, os, sys
run, launch, data = sys.argv[1], int(sys.argv[2]), sys.argv[3]
def objects(name):
    with open(os.path.join(run, name), encoding="utf-8") as f:
        return {o["path"]: o for o in json.load(f)["objects"]}
def text(dump, path):
    return dump[path]["components"]["Text"]["text"]
def expect(ok, what):
    if not ok:
        sys.exit(f"example run {launch}: {what}")
before = 2 * (launch - 1)  # the key-value store keeps the count between launches
expect(text(objects("start.json"), "Canvas/Count") == str(before), "stored count not shown")
counted = objects("counted.json")
expect(text(counted, "Canvas/Count") == str(before + 2), "count after two taps")
expect(text(counted, "Canvas/Notice") == f"Saved {before + 2}", "bus notice")
panel = objects("panel.json")
entries = [p for p, o in panel.items() if "/ItemContents/[WebBtn]" in p and o["active"]
           and "RawImage" in o["components"]]
expect(len(entries) == 3, f"promotion panel entries: {len(entries)}")
end = objects("end.json")
expect(not any(p.startswith("CVWebviewInformation/WebviewPanel") for p in end), "panel not closed")
log = open(os.path.join(run, "log.txt"), encoding="utf-8").read().splitlines()
expect(f"info\t[Counter]notice {before + 2}" in log, "notice line in the log")
expect("info\t[Counter]promotion panel closed" in log, "panel close callback")
expect(not [l for l in log if l.startswith("error")], "errors in the log")
expect(any(l.startswith("info\tcorvane-counter starting: ") for l in log), "the app's own start line")
with open(os.path.join(data, "datas", "screencapture.jpg"), "rb") as f:
    expect(f.read(3) == b"\xff\xd8\xff", "share file is not a JPEG")
print(f"example run {launch}: passed")
PY
done

# reflex on the simulated Android platform, where the ad SDK stand-in draws its test adverts.
reflex_data=$XDG_DATA_HOME/corvane-reflex
for launch in 1 2; do
  mkdir -p "reflex$launch"
  (cd "reflex$launch" && "$root/build/examples/corvane_reflex" --headless --platform android \
    --seed "$launch" --promo-base "$base" --script "$root/examples/reflex/run.txt" \
    --log log.txt 2>/dev/null)
  python3 "$root/examples/reflex/check_run.py" "reflex$launch" "$launch" \
    "$reflex_data/android/files/xplayerprefs.sav"
done

# reflex beside a running deskpick: both start, each in its own data directory.
mkdir -p beside
printf 'wait 86400\nquit\n' >beside/long.txt
(cd beside && exec "$root/build/release/app/deskpick" --headless --seed 3 --promo-base "$base" \
  --script long.txt --log deskpick.log 2>/dev/null) &
deskpick=$!
beside=$deskpick
for _ in $(seq 100); do grep -q 'deskpick starting' beside/deskpick.log 2>/dev/null && break; sleep 0.1; done
(cd beside && "$root/build/examples/corvane_reflex" --headless --platform android --seed 3 \
  --promo-base "$base" --script "$root/examples/reflex/run.txt" --log reflex.log 2>/dev/null) ||
  { echo "example: reflex did not run beside deskpick" >&2; tail -n 5 beside/reflex.log >&2; exit 1; }
# And the game of docs/hello.md: a third launch, going on from the count it kept.
(cd "$hello" && rm -f log.txt && ./build/hello --headless --script run.txt --log log.txt 2>/dev/null) ||
  { echo "example: hello did not run beside deskpick" >&2; exit 1; }
grep -qx $'info\t\\[Hello\\]waved 6' "$hello/log.txt" ||
  { echo "example: hello beside deskpick lost its count" >&2; exit 1; }
kill -0 $deskpick 2>/dev/null || { echo "example: deskpick stopped while reflex and hello ran" >&2; exit 1; }
kill -TERM $deskpick
wait $deskpick || { echo "example: deskpick beside reflex failed" >&2; exit 1; }
beside=
grep -q '\[Reflex\]run over' beside/reflex.log || { echo "example: reflex beside deskpick did not finish a run" >&2; exit 1; }
[ -f "$XDG_DATA_HOME/deskpick/prefs.json" ] && [ -f "$reflex_data/android/files/xplayerprefs.sav" ] &&
  [ -f "$XDG_DATA_HOME/hello/xplayerprefs.sav" ] ||
  { echo "example: the two apps did not keep their own data" >&2; exit 1; }
! grep -q REFLEX_ "$XDG_DATA_HOME/deskpick/xplayerprefs.sav" 2>/dev/null ||
  { echo "example: reflex wrote into deskpick's save" >&2; exit 1; }
echo "reflex and hello beside deskpick: passed"
