#!/usr/bin/env python3
"""bench_table.py: one table of every performance figure, each a ratio against its floor or peer
measured in the same run, with its goal beside it. Reads Google Benchmark JSON files."""
import json
import re
import sys

# (benchmark name prefix, figure, goal text, goal ratio or None)
GOALS = [
    ("BM_HeadlessFrame/640/1136", "frame 640x1136 vs bare SDL loop", "<= 1.2x, < 2 ms", 1.2),
    ("BM_HeadlessFrame/1080/1920", "frame 1080x1920 vs bare SDL loop", "<= 1.2x, < 5 ms", 1.2),
    ("BM_DrawerVsPixman/640/1136", "36-portrait frame's compositing vs pixman compositing its list",
     "<= 1.1x", 1.1),
    # The whole frame does the world's update and layout too, which the floor does not: shown
    # beside the row above, not judged against it.
    ("BM_GameScreenFrameVsPixman/640/1136",
     "36-portrait whole frame (update, layout too) vs pixman compositing its list", "", None),
    ("BM_GameScreenFrame/640/1136", "game screen 36 grid vs bare loop", "<= 1.2x, < 2 ms", 1.2),
    ("BM_ColdStart", "cold start vs bare SDL program drawing a texture", "<= 1.5x, < 100 ms", 1.5),
    ("BM_WarningPhaseFrame/640/1136", "warning phase frame vs the same frame without",
     "<= 1.1x", 1.1),
]


# Figures made of two benchmarks of the same run: (ours regex, peer template, figure, goal text,
# goal ratio). The peer name is the ours name with the template's substitution applied.
PAIRS = [
    (r"^BM_GameEventMgrSend/(\d+)$", r"BM_PlainFunctionLoop/\1",
     r"event bus send, \1 handlers vs plain loop", "<= 1.3x", 1.3),
    (r"^BM_Crc32/(\d+)$", r"BM_Crc32Zlib/\1", r"CRC-32 \1 B vs zlib crc32", "<= 1.0x", 1.0),
    (r"^BM_PerRunValueRead$", r"BM_PerRunValueStaticFloor", r"per-run value update vs function-local static",
     "<= 2x", 2.0),
    (r"^BM_PerRunValueReadOnly$", r"BM_PerRunValueReadOnlyStaticFloor",
     r"per-run value read vs function-local static", "<= 2x", 2.0),
    (r"^BM_StoreLookupContext$", r"BM_StoreLookupStaticFloor", r"per-run store lookup vs function-local static",
     "", None),
    # Ours is libdeflate's own routine behind one call: shown, not judged.
    (r"^BM_Crc32/(\d+)$", r"BM_Crc32Libdeflate/\1", r"CRC-32 \1 B vs libdeflate (strongest peer)",
     "", None),
    (r"^BM_(Insert|Find)<Ours, (int|Str)(, true)?>/(\d+)$", r"BM_\1<Std, \2\3>/\4",
     r"\1\3 \2 \4 vs std::unordered_map", "<= 0.67x", 0.67),
    (r"^BM_(Find)<Ours, (int|Str), true>/(\d+)$", r"BM_\1<Absl, \2, true>/\3",
     r"find hit \2 \3 vs absl::flat_hash_map", "<= 1.5x", 1.5),
    (r"^BM_(Find)<Ours, (int|Str), false>/(\d+)$", r"BM_\1<Absl, \2, false>/\3",
     r"find miss \2 \3 vs absl::flat_hash_map", "<= 2.0x", 2.0),
    (r"^BM_(Find)<Ours, (int|Str), false>/(\d+)$", r"BM_\1<Std, \2, false>/\3",
     r"find miss \2 \3 vs std::unordered_map", "", None),
    (r"^BM_(Remove)<Ours, (int|Str)>/(\d+)$", r"BM_\1<Std, \2>/\3",
     r"remove \2 \3 vs std::unordered_map", "", None),
    (r"^BM_(Remove)<Ours, (int|Str)>/(\d+)$", r"BM_\1<Absl, \2>/\3",
     r"remove \2 \3 vs absl::flat_hash_map", "", None),
    (r"^BM_(Insert)<Ours, (int|Str)>/(\d+)$", r"BM_\1<Absl, \2>/\3",
     r"insert \2 \3 vs absl::flat_hash_map", "", None),
]
RATIO_GOALS = [
    ("BM_SaveOverFloor/", "XPlayerPrefs.Save() {n} entries vs I/O floor", "<= 1.3x", 1.3),
]


def runs(data):
    """One row per benchmark: the median of its repetitions where it was repeated, else its
    single run. Single runs of the nanosecond figures swing by a tenth either side."""
    rows = data.get("benchmarks", [])
    medians = {b["run_name"]: dict(b, name=b["run_name"]) for b in rows
               if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median"}
    out, seen = [], set()
    for b in rows:
        if b.get("run_type") == "aggregate":
            continue
        name = b.get("run_name", b["name"])
        if name in seen:
            continue
        seen.add(name)
        out.append(medians.get(name, b))
    out += [m for n, m in medians.items() if n not in seen]
    return out


def main(paths):
    rows = []
    by_name = {}
    loaded = {}
    for path in paths:
        try:
            with open(path) as f:
                loaded[path] = runs(json.load(f))
        except (OSError, ValueError) as e:
            print(f"bench_table: cannot read {path}: {e}", file=sys.stderr)
            continue
        for b in loaded[path]:
            by_name[b["name"]] = b
    for ours, peer_t, fig_t, goal_text, goal in PAIRS:
        for name, b in by_name.items():
            m = re.match(ours, name)
            if not m:
                continue
            peer = by_name.get(m.expand(peer_t))
            if not peer or not peer.get("real_time"):
                continue
            ratio = b["real_time"] / peer["real_time"]
            fig = m.expand(fig_t).replace("Find, true", "find hit").replace("Insert", "insert")
            ok = "" if goal is None else ("ok" if ratio <= goal else "MISS")
            unit = b.get("time_unit", "")
            rows.append((fig, f"{ratio:.2f}x", goal_text, ok,
                         f"ours={b['real_time']:.3g}{unit}, peer={peer['real_time']:.3g}{unit}"))
    for path in paths:
        for b in loaded.get(path, []):
            if "ratio" not in b:
                continue
            name = b["name"]
            figure, goal_text, goal = name, b.get("goal_text", ""), b.get("goal")
            for prefix, fig, gt, g in GOALS:
                if name.startswith(prefix):
                    figure, goal_text, goal = fig, gt, g
            for prefix, fig, gt, g in RATIO_GOALS:
                if name.startswith(prefix):
                    figure, goal_text, goal = fig.format(n=name[len(prefix):]), gt, g
            extra = ", ".join(
                f"{k}={b[k]:.3f}" for k in sorted(b) if k.endswith("_ms") or k.endswith("_ns") or k.endswith("_us")
            )
            ok = "" if goal is None else ("ok" if b["ratio"] <= goal else "MISS")
            # A CPU figure only counts when the loop also delivered its frames.
            if ok == "ok" and "min_fps" in b and b.get("fps", 0) < b["min_fps"]:
                ok = "MISS"
            unit = b.get("unit", "x")
            value = f"{b['ratio']:.2f}x" if unit == "x" else f"{b['ratio']:.1f} {unit}"
            extra = ", ".join(filter(None, [extra] + [
                f"{k}={b[k]:.1f}" for k in sorted(b) if k.endswith(("_MiB", "_MB", "_kpx")) or k == "fps"
                or k == "frames"]))
            rows.append((figure, value, goal_text, ok, extra))
    widths = [max(len(r[i]) for r in rows + [("figure", "ratio", "goal", "", "")]) for i in range(4)]
    head = ("figure", "ratio", "goal", "")
    print("  ".join(h.ljust(w) for h, w in zip(head, widths)) + "  detail")
    for r in rows:
        print("  ".join(c.ljust(w) for c, w in zip(r[:4], widths)) + "  " + r[4])
    judged = [r for r in rows if r[3]]
    missed = [r[0] for r in judged if r[3] == "MISS"]
    print(f"goals met: {len(judged) - len(missed)} of {len(judged)}"
          + (f"; missed: {'; '.join(missed)}" if missed else ""))


if __name__ == "__main__":
    main(sys.argv[1:])
