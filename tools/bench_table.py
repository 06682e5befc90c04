#!/usr/bin/env python3
"""bench_table.py: one table of every performance figure, each a ratio against its floor or peer
measured in the same run, with its goal beside it. Reads Google Benchmark JSON files."""
import json
import sys

# (benchmark name prefix, figure, goal text, goal ratio or None)
GOALS = [
    ("BM_HeadlessFrame/640/1136", "frame 640x1136 vs bare SDL loop", "<= 1.2x, < 2 ms", 1.2),
    ("BM_HeadlessFrame/1080/1920", "frame 1080x1920 vs bare SDL loop", "<= 1.2x, < 5 ms", 1.2),
    ("BM_ColdStart", "cold start vs bare SDL start", "<= 1.5x, < 100 ms", 1.5),
]


def main(paths):
    rows = []
    for path in paths:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            print(f"bench_table: cannot read {path}: {e}", file=sys.stderr)
            continue
        for b in data.get("benchmarks", []):
            if "ratio" not in b or b.get("run_type") == "aggregate":
                continue
            name = b["name"]
            figure, goal_text, goal = name, b.get("goal_text", ""), b.get("goal")
            for prefix, fig, gt, g in GOALS:
                if name.startswith(prefix):
                    figure, goal_text, goal = fig, gt, g
            extra = ", ".join(
                f"{k}={b[k]:.3f}" for k in sorted(b) if k.endswith("_ms") or k.endswith("_ns")
            )
            ok = "" if goal is None else ("ok" if b["ratio"] <= goal else "MISS")
            rows.append((figure, f"{b['ratio']:.2f}x", goal_text, ok, extra))
    widths = [max(len(r[i]) for r in rows + [("figure", "ratio", "goal", "", "")]) for i in range(4)]
    head = ("figure", "ratio", "goal", "")
    print("  ".join(h.ljust(w) for h, w in zip(head, widths)) + "  detail")
    for r in rows:
        print("  ".join(c.ljust(w) for c, w in zip(r[:4], widths)) + "  " + r[4])


if __name__ == "__main__":
    main(sys.argv[1:])
