#!/usr/bin/env python3
"""web_bench.py: the web build as a phone player gets it, in headless Chromium
(browser_bench.js): frames delivered (animation-frame intervals) on the 36-portrait question and
in the warning phase at 1x and 4x CPU, with the game's own work per frame as a detail; the
longest task and the total blocking time to the title under 4x CPU; time to the title and to a
playable page on a slow 4G link (1.6 Mb/s, 150 ms, 4x CPU, median of 3) with the first visit's
bytes by kind; and the first frame against a bare Emscripten SDL page with the same canvas,
data package and fonts drawing one texture and text (the floor, FLOOR_SITE). Writes
Google-Benchmark-shaped JSON for bench_table.py and a size breakdown of the site beside it.

usage: web_bench.py SITE_DIR FLOOR_SITE OUT.json"""
import gzip
import json
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def entry(name, value, goal, goal_text, unit="x", **detail):
    b = {"name": name, "run_type": "iteration", "ratio": value, "goal": goal,
         "goal_text": goal_text, "unit": unit}
    b.update(detail)
    return b


def sizes(site):
    rows = []
    for n in sorted(os.listdir(site)):
        p = os.path.join(site, n)
        if os.path.isfile(p):
            with open(p, "rb") as f:
                raw = f.read()
            rows.append((n, len(raw), len(gzip.compress(raw, 9))))
    return rows


def main(argv):
    site, floor, out = (os.path.abspath(a) for a in argv[1:4])
    env = dict(os.environ, DESKPICK_WEB_SITE=site)
    r = subprocess.run(["node", os.path.join(ROOT, "bench", "web", "browser_bench.js"), floor],
                       env=env, check=True, stdout=subprocess.PIPE)
    web = json.loads(r.stdout)
    rows = []
    # A frame is late when it comes more than half a display frame after its time (> 25 ms).
    for rate in ("1x", "4x"):
        for phase, label in (("question", "36-portrait question"), ("warning", "warning phase")):
            f = web["frames"][rate][phase]
            rows.append(entry(f"web frames delivered, {label}, {rate} CPU: interval p95 (ms)", f["p95"],
                              20.0, "<= 20 ms", "ms", fps=f["fps"], frames=f["frames"],
                              late=f["late"], interval_p99_ms=f["p99"],
                              game_work_p50_ms=f["work50"], game_work_p99_ms=f["work99"]))
    med = lambda xs: statistics.median(xs)  # noqa: E731
    tasks = web["tasks"]
    rows.append(entry("web longest task to the title, 4x CPU (ms)", med(t["longestToTitle"] for t in tasks),
                      200.0, "<= 200 ms", "ms", to_playable_ms=med(t["longestToPlayable"] for t in tasks)))
    rows.append(entry("web total blocking time to the title, 4x CPU (ms)", med(t["tbtToTitle"] for t in tasks),
                      None, "", "ms", to_playable_ms=med(t["tbtToPlayable"] for t in tasks),
                      title_ms=med(t["titleMs"] for t in tasks)))
    slow = web["slow4g"]
    rows.append(entry("web time to the title, slow 4G, 4x CPU (s)", med(v["titleMs"] for v in slow) / 1e3,
                      5.0, "<= 5 s", "s"))
    rows.append(entry("web time to playable, slow 4G, 4x CPU (s)", med(v["playableMs"] for v in slow) / 1e3,
                      8.0, "<= 8 s", "s"))
    kinds = {k: med(v["bytes"][k] for v in slow) / 1e6 for k in ("code", "data", "fonts", "rest", "page", "worker")}
    rows.append(entry("web first visit bytes sent (MB)", med(v["sent"] for v in slow) / 1e6, None, "", "MB",
                      **{f"{k}_MB": x for k, x in kinds.items()}))
    game, bare = med(web["floor"]["game"]), med(web["floor"]["bare"])
    rows.append(entry("web first frame vs bare Emscripten SDL page", game / bare, 2.0, "<= 2x",
                      web_ms=game, floor_ms=bare))
    with open(out, "w") as f:
        json.dump({"benchmarks": rows}, f, indent=1)
    with open(os.path.splitext(out)[0] + "_sizes.txt", "w") as f:
        f.write(f"slow 4G first visits sent (bytes): {[v['sent'] for v in slow]}; by kind (median, MB): "
                + ", ".join(f"{k} {x:.3f}" for k, x in kinds.items()) + "\n")
        f.write(f"long tasks to the title, 4x CPU (ms): {[[round(d) for _, d in t['tasks']] for t in tasks]}\n")
        f.write(f"{'site file':28} {'raw':>10} {'gzip':>10}\n")
        for n, raw, gz in sizes(site):
            f.write(f"{n:28} {raw:10} {gz:10}\n")


if __name__ == "__main__":
    main(sys.argv)
