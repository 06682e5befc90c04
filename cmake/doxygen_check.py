#!/usr/bin/env python3
"""Fails when a public class, struct, enum or file has no documentation.

doxygen_check.py DOXYGEN DOXYFILE_CHECK LOG: runs Doxygen without output (EXTRACT_ALL off,
undocumented warnings on) and reads its log. Every type of the public headers must say what
it is; members without a comment of their own are counted, not refused (most are plain
accessors whose names say enough).
"""
import subprocess
import sys

doxygen, config, log = sys.argv[1:4]
run = subprocess.run([doxygen, config], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
for line in run.stderr.splitlines():
    if "No output formats selected" not in line:  # this run only reads
        print(line, file=sys.stderr)
if run.returncode:
    sys.exit(run.returncode)
with open(log, encoding="utf-8") as f:
    warnings = sorted(set(line.rstrip("\n") for line in f if ": warning: " in line))
members = [w for w in warnings if "warning: Member " in w and w.endswith("is not documented.")]
refused = [w for w in warnings if w not in members]
for w in refused:
    print(w, file=sys.stderr)
print(f"doxygen_check: {len(members)} members without a comment of their own")
sys.exit(1 if refused else 0)
