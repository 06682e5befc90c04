#!/usr/bin/env python3
"""web_bench.py: the web build's first visit and frames against the native headless build of
the same run: bytes sent (gzip, page and service worker) against the raw assets, the first drawn
frame against the native first frame, and the 36-portrait question's frame times with 4x CPU
throttling against the native headless frames of the same script. Writes Google-Benchmark-shaped
JSON for bench_table.py and a size breakdown of the site beside it.

usage: web_bench.py NATIVE_BUILD_DIR SITE_DIR OUT.json [SESSION.json]"""
import gzip
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import session_bench  # noqa: E402  (the native first frame is measured its way)

GRID = "Canvas/GamePanel/SafeArea/Board/Grid"
ROUNDS, ROUND = 4, 120  # measured: rounds of a right tap and 119 more frames of its question
MEASURED = ROUNDS * ROUND
END_DUMP = "/run/end.json"


def question_script(path, dump):
    """The 36-portrait rows are dealt alone from deck position 41 on: 40 right taps reach one."""
    lines = ["wait 2.5", "tap Canvas/AnimationPanel/SafeArea/Menu/StartButton", "wait 1.6"]
    for _ in range(40):
        lines += [f"tap-odd {GRID}", "wait 0.3"]
    # The browser's steps follow its clock, slow when throttled: a right tap every 120 frames
    # refills the 10 s timer, so the measured frames all show a 36-portrait question.
    lines.append("frames 30")
    for _ in range(ROUNDS):
        lines += [f"tap-odd {GRID}", f"frames {ROUND - 1}"]
    lines += [f"dump {dump}", "quit"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def check_question(dump, where):
    """The run ended on a 36-portrait question, with no result over it."""
    kids = [o for o in dump["objects"] if o["active"] and o["path"].startswith(GRID + "/")
            and "/" not in o["path"][len(GRID) + 1:]]
    over = [o["path"] for o in dump["objects"] if o["active"] and o["path"].endswith("/ResultPanel")]
    if len(kids) != 36 or over:
        raise SystemExit(f"web_bench: the {where} run ended with {len(kids)} portraits and {over}, "
                         "not on a 36-portrait question")


def percentiles(ms):
    s = sorted(ms)
    at = lambda q: s[int(q * (len(s) - 1))]  # noqa: E731  (the engine's own rule)
    return at(0.5), at(0.99)


def native_frames(build, script, layout, tmp):
    """The same script and seed at the browser's pixel size, headless."""
    screen = layout[layout.index("--screen") + 1]
    safe = layout[layout.index("--safe-area") + 1]
    stats = os.path.join(tmp, "native-frames.json")
    env = dict(os.environ, DESKPICK_FRAME_STATS=stats)
    subprocess.run([os.path.join(build, "app", "deskpick"), "--headless", "--offline", "--seed", "1",
                    "--data-dir", os.path.join(tmp, "native-data"), "--screen", screen,
                    "--safe-area", safe, "--script", script], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(stats) as f:
        return json.load(f)


def native_first_frame(build, session):
    """The headless first frame of this run's session bench, or measured here its way."""
    try:
        with open(session) as f:
            for b in json.load(f)["benchmarks"]:
                if b["name"].startswith("first frame headless"):
                    return b["ours_ms"]
    except (OSError, ValueError, KeyError, TypeError):
        pass
    return session_bench.Game(build, headless=True).first_frame()[0]


def native_title_frame(build):
    """Start to the end of the second frame, the title's first (the first is the splash)."""
    g = session_bench.Game(build, headless=True)
    script = os.path.join(g.tmp, "title.txt")
    with open(script, "w") as f:
        f.write("frames 2\nquit\n")
    ms = []
    try:
        for _ in range(session_bench.RUNS):
            env = g.stats_env()
            t0 = time.clock_gettime(time.CLOCK_MONOTONIC)
            session_bench.run(g.args(script), env)
            st = session_bench.read_stats(env["DESKPICK_FRAME_STATS"])
            # The stats give the first frame's end and the frames a second after it.
            ms.append((st["first_frame_at"] + 1 / st["fps"] - t0) * 1e3)
    finally:
        shutil.rmtree(g.tmp, ignore_errors=True)
    return statistics.median(ms)


def sizes(site):
    """Raw and gzip-9 bytes of every site file (what serve.py sends) and of the preloaded
    package's parts by folder, from the package's own file list in deskpick.js."""
    rows = []
    for n in sorted(os.listdir(site)):
        p = os.path.join(site, n)
        if os.path.isfile(p):
            with open(p, "rb") as f:
                raw = f.read()
            rows.append((n, len(raw), len(gzip.compress(raw, 9))))
    parts = {}
    data = os.path.join(site, "deskpick.data")
    js = os.path.join(site, "deskpick.js")
    if os.path.exists(data) and os.path.exists(js):
        with open(data, "rb") as f:
            blob = f.read()
        with open(js, encoding="utf-8", errors="replace") as f:
            text = f.read()
        start = text.find('"files":')
        if start >= 0:
            files = json.JSONDecoder().raw_decode(text[start + 8:])[0]
            for e in files:
                name = e["filename"]
                top = name.split("/")[2] if name.count("/") > 2 else name
                ext = os.path.splitext(name)[1]
                key = f"{top} ({ext or 'none'})"
                chunk = blob[int(e["start"]):int(e["end"])]  # emcc may write 1016000.0
                r, g = parts.get(key, (0, 0))
                parts[key] = (r + len(chunk), g + len(gzip.compress(chunk, 9)))
    return rows, parts


def raw_assets():
    total = 0
    for d, _, files in os.walk(os.path.join(ROOT, "assets")):
        total += sum(os.path.getsize(os.path.join(d, f)) for f in files)
    return total


def entry(name, ratio, goal, goal_text, unit="x", **detail):
    b = {"name": name, "run_type": "iteration", "ratio": ratio, "goal": goal,
         "goal_text": goal_text, "unit": unit}
    b.update(detail)
    return b


def main(argv):
    build, site, out = (os.path.abspath(a) for a in argv[1:4])
    session = argv[4] if len(argv) > 4 else ""
    tmp = tempfile.mkdtemp(prefix="deskpick-web-bench-")
    try:
        script = os.path.join(tmp, "question36.txt")
        question_script(script, END_DUMP)
        native_script = os.path.join(tmp, "question36-native.txt")
        question_script(native_script, os.path.join(tmp, "native-end.json"))
        args = os.path.join(tmp, "args.json")
        with open(args, "w") as f:
            json.dump(["--offline", "--seed", "1", "--data-dir", "/run/bench-data"], f)
        env = dict(os.environ, DESKPICK_WEB_SITE=site)
        r = subprocess.run(["node", os.path.join(ROOT, "bench", "web", "browser_bench.js"), script, args],
                           env=env, check=True, stdout=subprocess.PIPE)
        web = json.loads(r.stdout)
        check_question(web["run"]["end"], "browser")
        native = native_frames(build, native_script, web["run"]["layout"], tmp)
        with open(os.path.join(tmp, "native-end.json")) as f:
            check_question(json.load(f), "native")
        native_first = native_first_frame(build, session)
        native_title = native_title_frame(build)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    sent = [v["sent"] for v in web["visits"]]
    first = statistics.median(v["firstDrawMs"] for v in web["visits"])
    title = statistics.median(v["titleMs"] for v in web["visits"])
    web_ms, nat_ms = web["run"]["stats"]["ms"][-MEASURED:], native["ms"][-MEASURED:]
    w50, w99 = percentiles(web_ms)
    n50, n99 = percentiles(nat_ms)
    assets = raw_assets()
    rows = [
        entry("web first visit sent, gzip (MB)", sent[0] / 1e6, 4.0, "<= 4 MB", "MB",
              raw_assets_MB=assets / 1e6),
        entry("web first visit sent vs raw assets", sent[0] / assets, None, ""),
        entry("web first frame vs native headless first frame", first / native_first, 3.0, "<= 3x",
              web_ms=first, native_ms=native_first),
        entry("web first title frame vs native headless first title frame", title / native_title,
              None, "", web_ms=title, native_ms=native_title),
        entry("web 36-portrait frame p50, 4x throttled, vs native headless", w50 / n50, None, "",
              web_ms=w50, native_ms=n50),
        entry("web 36-portrait frame p99, 4x throttled, vs native headless", w99 / n99, None, "",
              web_ms=w99, native_ms=n99),
        entry("web 36-portrait frame p99, 4x throttled (ms)", w99, 16.7, "< 16.7 ms", "ms"),
    ]
    with open(out, "w") as f:
        json.dump({"benchmarks": rows}, f, indent=1)

    files, parts = sizes(site)
    page = web["visits"][0]["pageFiles"]
    with open(os.path.splitext(out)[0] + "_sizes.txt", "w") as f:
        f.write(f"first visits sent (bytes): {sent}; page's own requests: {sum(page.values())}\n")
        f.write(f"{'site file':28} {'raw':>10} {'gzip':>10} {'page got':>10}\n")
        for n, raw, gz in files:
            f.write(f"{n:28} {raw:10} {gz:10} {page.get(n, 0):10}\n")
        f.write(f"{'deskpick.data part':28} {'raw':>10} {'gzip':>10}\n")
        for k in sorted(parts, key=lambda k: -parts[k][1]):
            f.write(f"{k:28} {parts[k][0]:10} {parts[k][1]:10}\n")


if __name__ == "__main__":
    main(sys.argv)
