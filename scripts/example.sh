#!/usr/bin/env bash
# example.sh: installs Corvane from build/release into a staging prefix, builds examples/
# against that installed package in a separate tree, and plays the counter app headless
# twice against the dev promotion server, checking what each run shows and keeps, the second
# time while deskpick runs beside it: each app keeps its own data directory.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
stage=$root/build/stage
rm -rf "$stage" build/examples build/example-run
cmake --install build/release --prefix "$stage" --component corvane >/dev/null
cmake -S examples -B build/examples -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$stage" >/dev/null
cmake --build build/examples -j"$(nproc)"

work=$root/build/example-run
mkdir -p "$work"
cd "$work"
"$root/build/release/tools/promo_server/promo_server" --port 0 >promo.out 2>promo.log &
promo=$!
beside=
trap 'kill $promo $beside 2>/dev/null || true' EXIT
for _ in $(seq 50); do grep -q '^listening on ' promo.out && break; sleep 0.1; done
base=$(sed -n 's/^listening on //p' promo.out)
[ -n "$base" ] || { echo "example: the promotion server did not start" >&2; exit 1; }

# Each app finds its data directory by its own name under the user's data home.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$work/xdg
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
