#!/usr/bin/env python3
"""session_bench.py: whole-program figures of one run, each beside its floor from the same run:
peak RSS of the full session (headless and in a window) against the bare SDL program, the first
frame against the bare program's, idle and in-game CPU of a window, and the session's frame
times. Window figures run under one Xvfb server. Writes Google-Benchmark-shaped JSON that
bench_table.py reads.

usage: session_bench.py BUILD_DIR OUT.json [--window-part | --warning-phase]
(--warning-phase: only the two warning-phase rows, on the current display.)"""
import json
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SESSION = os.path.join(ROOT, "bench", "session", "full_session.txt")
PICTURE = os.path.join(ROOT, "assets", "sprites", "bg_title.png")
RUNS = 5
# A first frame under Xvfb swings by a quarter from run to run: more pairs for its median.
FIRST_FRAME_RUNS = 15


def font_file(exe):
    """The font the bare program draws its text with: the game's own shipped font when there
    is one (in the assets, or the cut-down face built beside the binary), else the system CJK
    font the game would fall back to."""
    for shipped in (os.path.join(ROOT, "assets", "fonts"), os.path.join(os.path.dirname(exe), "fonts")):
        if os.path.isdir(shipped):
            for name in sorted(os.listdir(shipped)):
                if name.endswith((".otf", ".ttf")):
                    return os.path.join(shipped, name)
    for p in ("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
              "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"):
        if os.path.exists(p):
            return p
    return ""


def run(args, env=None, pin=False):
    """Runs to the end; returns (stdout, peak RSS in MiB)."""
    if pin:
        args = ["taskset", "-c", "0"] + args
    p = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         env=env, cwd=tempfile.gettempdir())
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        raise RuntimeError(f"{args[0]} exited with {p.returncode}")
    return out.decode(), usage.ru_maxrss / 1024.0


class Game:
    def __init__(self, build, headless):
        self.exe = os.path.join(build, "app", "deskpick")
        self.bare = os.path.join(build, "bench", "bare_sdl")
        self.headless = headless
        self.tmp = tempfile.mkdtemp(prefix="deskpick-session-")

    def args(self, script=None, data="data"):
        d = os.path.join(self.tmp, data)
        shutil.rmtree(d, ignore_errors=True)
        a = [self.exe, "--offline", "--seed", "1", "--data-dir", d]
        if self.headless:
            a.append("--headless")
        if script:
            a += ["--script", script]
        return a

    def stats_env(self):
        env = dict(os.environ)
        env["DESKPICK_FRAME_STATS"] = os.path.join(self.tmp, "frames.json")
        return env

    def session(self):
        env = self.stats_env()
        _, rss = run(self.args(SESSION), env)
        return rss, read_stats(env["DESKPICK_FRAME_STATS"])

    def first_frame(self):
        script = os.path.join(self.tmp, "first.txt")
        with open(script, "w") as f:
            f.write("frames 1\nquit\n")
        ours, bare = [], []
        mode = "--headless" if self.headless else "--window"
        for _ in range(FIRST_FRAME_RUNS):
            env = self.stats_env()
            t0 = time.clock_gettime(time.CLOCK_MONOTONIC)
            run(self.args(script), env)
            ours.append(read_stats(env["DESKPICK_FRAME_STATS"])["first_frame_at"] - t0)
            t0 = time.clock_gettime(time.CLOCK_MONOTONIC)
            out, _ = run([self.bare, mode, font_file(self.exe), PICTURE])
            bare.append(float(out.split()[0]) - t0)
        return statistics.median(ours) * 1e3, statistics.median(bare) * 1e3

    def first_frame_rss(self):
        """Peak RSS of a run that quits after its first frame."""
        script = os.path.join(self.tmp, "first.txt")
        with open(script, "w") as f:
            f.write("frames 1\nquit\n")
        return statistics.median(run(self.args(script))[1] for _ in range(3))

    def bare_rss(self):
        mode = "--headless" if self.headless else "--window"
        _, rss = run([self.bare, mode, font_file(self.exe), PICTURE, "2"])
        return rss

    def cpu(self, script, warmup, seconds):
        """CPU % of one core (pinned to core 0) over `seconds` after `warmup`, and the frames a
        second the loop delivered meanwhile."""
        env = self.stats_env()
        p = subprocess.Popen(["taskset", "-c", "0"] + self.args(script), env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(warmup)
        tick = os.sysconf("SC_CLK_TCK")

        def used():
            with open(f"/proc/{p.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / tick

        c0, t0 = used(), time.monotonic()
        time.sleep(seconds)
        c1, t1 = used(), time.monotonic()
        if script is None:
            p.terminate()
        p.wait()
        return 100.0 * (c1 - c0) / (t1 - t0)


# Cores the window figures that compare two runs are pinned to (others use the machine too).
CORES = os.environ.get("DESKPICK_BENCH_CORES", "0")
# The game screen's run, with a dump at each end of two spans: calm (the timer running, more
# than five seconds left) and warning (its last five seconds: border, timer bar, music pitch),
# the same question on screen in both. The dumps give each span's frames and check that it
# is the phase it is meant to be.
PHASE_DUMPS = ("calm0", "calm1", "warn0", "warn1")


def warning_script(tmp):
    d = {n: os.path.join(tmp, n + ".json") for n in PHASE_DUMPS}
    return ("wait 2.5\ntap Canvas/AnimationPanel/SafeArea/Menu/StartButton\n"
            f"wait 2\ndump {d['calm0']}\nwait 3\ndump {d['calm1']}\n"
            f"wait 1.7\ndump {d['warn0']}\nwait 3\ndump {d['warn1']}\nwait 3\nquit\n"), d


def pinned(args):
    return ["taskset", "-c", CORES] + args


def run_state(path):
    """Frame count and the run's timer (None when no run is going) of a dump."""
    with open(path) as f:
        d = json.load(f)
    for o in d["objects"]:
        pc = o.get("components", {}).get("PanelController")
        if pc is not None and o.get("active") and not pc.get("endFlag"):
            return d["frame"], pc.get("timer")
    return d["frame"], None


def span(stats, first, last, between):
    """Median and mean frame work (ms) and mean pixels sent of frames first..last-1, the
    dumps' frame counts, after checking that the timer was within `between` at both ends."""
    (f0, t0), (f1, t1) = first, last
    lo, hi = between
    if t0 is None or t1 is None or not (hi >= t0 > t1 >= lo):
        raise RuntimeError(f"phase timers {t0}..{t1} not within {lo}..{hi}")
    ms, px = stats.get("ms", [])[f0:f1], stats.get("px", [])[f0:f1]
    if len(ms) != f1 - f0 or len(px) != len(ms) or not ms:
        raise RuntimeError("frame figures do not cover the phase")
    return statistics.median(ms), statistics.mean(ms), statistics.mean(px)


def warning_phase(g):
    """Warning-phase frames against the calm frames before them in the same run: the ratio
    of mean pixels sent a frame and of median frame work, medians over runs."""
    script = os.path.join(g.tmp, "warning.txt")
    text, dumps = warning_script(g.tmp)
    with open(script, "w") as f:
        f.write(text)
    rows = []
    for _ in range(RUNS):
        env = g.stats_env()
        run(pinned(g.args(script)), env)
        stats = read_stats(env["DESKPICK_FRAME_STATS"])
        st = {n: run_state(p) for n, p in dumps.items()}
        cw, cwm, cp = span(stats, st["calm0"], st["calm1"], (5.05, 9.95))
        ww, wwm, wp = span(stats, st["warn0"], st["warn1"], (0.05, 4.95))
        rows.append({"px": wp / cp, "work": ww / cw, "work_mean": wwm / cwm, "calm_ms": cw,
                     "warning_ms": ww, "calm_mean_ms": cwm, "warning_mean_ms": wwm,
                     "calm_px": cp, "warning_px": wp})
    med = {k: statistics.median(r[k] for r in rows) for k in rows[0]}
    return med["px"], med["work"], med


def cpu_seconds(args, env):
    """User + system CPU of a whole run."""
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                         cwd=tempfile.gettempdir())
    _, status, usage = os.wait4(p.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{args[0]} exited with {status}")
    return usage.ru_utime + usage.ru_stime


def scaled_window(g):
    """The full session in a window shrunk to fit a 1920x1080 screen (its own Xvfb) against
    the same session at 1:1 on this one, runs interleaved; CPU of the whole run."""
    scaled, plain = [], []
    for _ in range(3):
        env = dict(os.environ)
        plain.append(cpu_seconds(pinned(g.args(SESSION)), env))
        env.pop("DISPLAY", None)
        scaled.append(cpu_seconds(["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"]
                                  + pinned(g.args(SESSION)), env))
    return statistics.median(s / p for s, p in zip(scaled, plain)), statistics.median(
        scaled), statistics.median(plain)


def read_stats(path):
    """The loop's frame figures; empty ones for a binary that does not write them. The worst
    frame counts from the second: the first is start-up, which the first-frame row measures
    against the bare program, and no frame comes before it to be dropped."""
    try:
        with open(path) as f:
            stats = json.load(f)
    except (OSError, ValueError):
        stats = {"frames": 0, "p50_ms": 0, "p99_ms": 0, "worst_ms": 0, "fps": 0,
                 "first_frame_at": float("nan"), "ms": [], "px": [], "at": []}
    ms = stats.get("ms", [])
    stats["first_ms"] = ms[0] if ms else 0
    stats["worst_after_first_ms"] = max(ms[1:]) if len(ms) > 1 else stats["worst_ms"]
    return stats


def entry(name, ratio, goal, goal_text, unit="x", **detail):
    b = {"name": name, "run_type": "iteration", "ratio": ratio, "goal": goal,
         "goal_text": goal_text, "unit": unit}
    b.update(detail)
    return b


# Heap by kind: the first matching frame of each peak allocation's stack names its kind.
HEAP_KINDS = [("FreeType", ("libfreetype", "TTF_")), ("tinted textures", ("TintedTexture",)),
              ("pre-sized textures", ("SizedTexture",)), ("source textures", ("SourceTexture",)),
              ("text textures", ("DrawText",)), ("audio", ("Audio", "Ogg", "Wav", "Clip")),
              ("decoded images", ("DecodeImage", "LoadSprite", "png")),
              ("frame buffer", ("CreateHeadless", "Surface"))]


def heap_by_kind(g):
    """Peak heap of the headless session by kind, from heaptrack (skipped without it)."""
    if not shutil.which("heaptrack") or not shutil.which("heaptrack_print"):
        return []
    out = os.path.join(g.tmp, "heap")
    subprocess.run(["heaptrack", "-o", out] + g.args(SESSION), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, cwd=g.tmp)
    data = out + ".zst" if os.path.exists(out + ".zst") else out + ".gz"
    text = subprocess.run(["heaptrack_print", "-f", data, "--print-peaks", "1",
                           "--print-allocators", "0", "--print-temporary", "0",
                           "--print-leaks", "0", "--peak-limit", "400", "--sub-peak-limit", "400"],
                          capture_output=True, text=True).stdout
    scale = {"K": 1e3, "M": 1e6, "G": 1e9}
    kinds, size, stack = {}, None, []

    def flush():
        if size is None:
            return
        joined = "\n".join(stack)
        kind = next((k for k, pats in HEAP_KINDS if any(p in joined for p in pats)), "other")
        kinds[kind] = kinds.get(kind, 0) + size

    for line in text.split("\n"):
        m = re.match(r"^\s*([\d.]+)([KMG]?)B? consumed over \d+ calls from:", line)
        if m:
            flush()
            size, stack = float(m.group(1)) * scale.get(m.group(2), 1), []
        elif "peak memory consumed" in line:
            flush()
            size, stack = None, []
        elif size is not None:
            stack.append(line)
    flush()
    return [entry(f"heap peak headless: {k} (MB)", v / 1e6, None, "", "MB")
            for k, v in sorted(kinds.items(), key=lambda kv: -kv[1])]


def headless_part(build):
    g = Game(build, headless=True)
    rss, stats = g.session()
    bare = g.bare_rss()
    first, bare_first = g.first_frame()
    return [
        entry("session peak RSS headless (MiB)", rss, 80, "<= 80 MiB", "MiB", bare_MiB=bare),
        entry("first frame headless vs bare textured program", first / bare_first, 2.0, "<= 2x",
              ours_ms=first, floor_ms=bare_first),
        entry("session frame p50 headless (ms)", stats["p50_ms"], None, "", "ms"),
        entry("session frame p99 headless (ms)", stats["p99_ms"], None, "", "ms"),
        entry("session first frame's own work headless (ms)", stats["first_ms"], None, "", "ms"),
        entry("session worst frame after the first headless (ms)", stats["worst_after_first_ms"], 20,
              "<= 20 ms", "ms", frames=stats["frames"]),
    ] + heap_by_kind(g)


def warning_rows(g):
    px_ratio, work_ratio, warn = warning_phase(g)
    return [
        entry("warning-phase window frames vs calm: pixels sent", px_ratio, 2.0, "<= 2x",
              calm_kpx=warn["calm_px"] / 1e3, warning_kpx=warn["warning_px"] / 1e3),
        entry("warning-phase window frames vs calm: frame work", work_ratio, 1.3, "<= 1.3x",
              calm_ms=warn["calm_ms"], warning_ms=warn["warning_ms"],
              mean_ratio=warn["work_mean"], calm_mean_ms=warn["calm_mean_ms"],
              warning_mean_ms=warn["warning_mean_ms"]),
    ]


def window_part(build):
    g = Game(build, headless=False)
    rss, stats = g.session()
    bare = g.bare_rss()
    first, bare_first = g.first_frame()
    idle = g.cpu(None, 3, 10)
    play_script = os.path.join(g.tmp, "play.txt")
    with open(play_script, "w") as f:
        f.write("wait 2.5\ntap Canvas/AnimationPanel/SafeArea/Menu/StartButton\nwait 12\nquit\n")
    play = g.cpu(play_script, 4.5, 10)
    pstats = read_stats(os.path.join(g.tmp, "frames.json"))
    warning = warning_rows(g)
    scaled, scaled_s, plain_s = scaled_window(g)
    first_rss = g.first_frame_rss()
    return warning + [
        entry("session CPU, window shrunk to 1920x1080 vs 1:1", scaled, 1.3, "<= 1.3x",
              scaled_s_ms=scaled_s * 1e3, plain_s_ms=plain_s * 1e3),
        entry("window first frame vs bare program on the same renderer route", first / bare_first,
              1.1, "<= 1.1x", ours_ms=first, floor_ms=bare_first),
        entry("window peak RSS to the first frame vs bare program + 10 MiB",
              first_rss / (bare + 10), 1.0, "<= bare + 10 MiB", ours_MiB=first_rss, bare_MiB=bare),
        entry("session peak RSS window vs bare window + 60 MiB", rss / (bare + 60), 1.0,
              "<= bare + 60 MiB", ours_MiB=rss, bare_MiB=bare),
        entry("first frame window vs bare textured program", first / bare_first, 2.0, "<= 2x",
              ours_ms=first, floor_ms=bare_first),
        entry("idle title CPU, % of a core (pinned)", idle, 2, "<= 2 %", "%"),
        entry("in-game CPU, % of a core over 10 s (pinned)", play, 25, "<= 25 % at 60 fps", "%",
              fps=pstats.get("fps", 0), min_fps=59),
        entry("session frame p50 window (ms)", stats["p50_ms"], None, "", "ms"),
        entry("session frame p99 window (ms)", stats["p99_ms"], None, "", "ms"),
        entry("session first frame's own work window (ms)", stats["first_ms"], None, "", "ms"),
        entry("session worst frame after the first window (ms)", stats["worst_after_first_ms"], 20,
              "<= 20 ms", "ms", frames=stats["frames"]),
    ]


def main(argv):
    build, out = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    if "--warning-phase" in argv:
        rows = warning_rows(Game(build, headless=False))
    elif "--window-part" in argv:
        rows = window_part(build)
    else:
        rows = headless_part(build)
        part = out + ".window"
        env = dict(os.environ)
        env.pop("SDL_VIDEODRIVER", None)
        r = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 720x1280x24", sys.executable,
                            os.path.abspath(__file__), build, part, "--window-part"], env=env)
        if r.returncode == 0:
            with open(part) as f:
                rows += json.load(f)["benchmarks"]
        else:
            print("session_bench: the window part failed", file=sys.stderr)
    with open(out, "w") as f:
        json.dump({"benchmarks": rows}, f, indent=1)


if __name__ == "__main__":
    main(sys.argv)
