#!/usr/bin/env python3
"""Checks one scripted run of reflex (run.txt): what it showed and what it kept.

check_run.py RUN_DIR LAUNCH SAVE_FILE
RUN_DIR holds the run's dumps and log.txt; LAUNCH counts from 1 on one data directory;
SAVE_FILE is the app's xplayerprefs.sav.
"""
import json
import os
import struct
import sys

run, launch, save = sys.argv[1], int(sys.argv[2]), sys.argv[3]


def fail(what):
    sys.exit(f"reflex run {launch}: {what}")


def expect(ok, what):
    if not ok:
        fail(what)


def load(name):
    with open(os.path.join(run, name), encoding="utf-8") as f:
        d = json.load(f)
    return d["scene"], {o["path"]: o for o in d["objects"]}


def text(objs, path):
    return objs[path]["components"]["Text"]["text"]


def stored():
    # "SAVEDATA", CRC-32, body length, then the JSON body.
    with open(save, "rb") as f:
        data = f.read()
    expect(data[:8] == b"SAVEDATA", "save file header")
    (length,) = struct.unpack_from("<I", data, 12)
    body = json.loads(data[16:16 + length])
    flat = {}
    for pool in body.values():
        for entry in pool.values() if isinstance(pool, dict) else ():
            flat[entry["Key"]] = entry["Value"]
    return flat


scene, title = load("title.json")
expect(scene == "Title", f"first scene {scene}")
expect(text(title, "Canvas/Runs") == f"Runs played {launch - 1}", "run count on the title")
if launch == 1:
    expect(text(title, "Canvas/Best") == "No best yet", "best on a first launch")

_, panel = load("panel.json")
entries = [p for p, o in panel.items() if "/ItemContents/[WebBtn]" in p and o["active"]
           and "RawImage" in o["components"]]
expect(len(entries) == 3, f"promotion panel entries: {len(entries)}")

_, rnd = load("round.json")
lamp = rnd["Canvas/Lamp"]["components"]["LampRound"]
expect(lamp == {"state": "pause", "hits": 1, "falseStarts": 1}, f"first round: {lamp}")
expect(text(rnd, "Canvas/Message").endswith(" ms"), "reaction time shown")

scene, result = load("result.json")
expect(scene == "Result", f"after five rounds: {scene}")
expect(result.get("AdsSdkOverlay/AdMobInterstitial", {}).get("active"), "interstitial not shown")
average = int(text(result, "Canvas/Average").removesuffix(" ms"))
expect(text(result, "Canvas/FalseStarts") == "1 false start", "false starts")
counts = [int(text(result, f"Canvas/Tally/Band{i}/Count")) for i in range(4)]
expect(sum(counts) == 5 * launch, f"tally after {launch} runs: {counts}")

log = open(os.path.join(run, "log.txt"), encoding="utf-8").read().splitlines()
expect(f"info\t[Reflex]run over, average {average} ms" in log, "run-over line in the log")
expect("info\t[Reflex]promotion panel closed" in log, "panel close callback")
expect("info\tShow Interstitial ad" in log, "interstitial through the facade")
expect(log.count("info\t[GameAdManager]Show Banner ad") == 2, "banner on title and result")
expect(not [line for line in log if line.startswith("error")], "errors in the log")

_, end = load("end.json")
expect(not end.get("AdsSdkOverlay/AdMobInterstitial", {}).get("active"), "interstitial not closed")
expect(end.get("AdsSdkOverlay/CVADBanner", {}).get("active"), "banner not back after the ad")

kept = stored()
best = kept["REFLEX_BEST_MS"]
expect(kept["REFLEX_RUNS"] == launch, "run count kept")
expect(best <= average and (launch > 1 or best == average), "best average kept")
expect(text(result, "Canvas/Best") in ("New best!", f"Best {best} ms"), "best shown")
tally = json.loads(kept["REFLEX_TALLY"])
expect(sum(v for k, v in zip(tally["entriesKey"], tally["entriesValue"]) if k) == 5 * launch,
       "tally kept")
print(f"reflex run {launch}: passed (average {average} ms, best {best} ms)")
