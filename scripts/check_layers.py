#!/usr/bin/env python3
"""check_layers.py: each layer includes only the layers below it.

app -> game -> framework -> services -> engine; the backends sit below the runner, so only the
runner and the app reach them. Game, framework and app code never include a backend's headers
(SDL, curl, Emscripten), and the engine core no SDL. Prints every offending line; exit 1 if any.
"""
import os
import re
import subprocess
import sys

ALLOWED = {
    "engine": {"engine"},
    "backends": {"engine", "backends"},
    "runner": {"engine", "backends", "runner"},
    "services": {"engine", "services"},
    "framework": {"engine", "services", "framework"},
    "game": {"engine", "services", "framework", "game"},
    "app": {"engine", "backends", "runner", "services", "framework", "game", "app"},
}
FORBIDDEN_SYSTEM = {
    "engine": re.compile(r"<SDL"),
    "services": re.compile(r"<SDL"),
    "framework": re.compile(r"<(SDL|curl/|emscripten)"),
    "game": re.compile(r"<(SDL|curl/|emscripten)"),
    "app": re.compile(r"<(SDL|curl/|emscripten)"),
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"][^>"]+[>"])')


def layer(path):
    parts = path.split("/")
    if parts[0] == "engine" and len(parts) > 1 and parts[1] in ("backends", "runner"):
        return parts[1]
    return parts[0] if parts[0] in ALLOWED else None


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    files = subprocess.run(["git", "ls-files", "*.h", "*.cpp"], cwd=root, check=True,
                           capture_output=True, text=True).stdout.split()
    bad = []
    checked = 0
    for f in files:
        own = layer(f)
        if own is None:
            continue
        checked += 1
        with open(os.path.join(root, f), encoding="utf-8") as src:
            for n, line in enumerate(src, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if target.startswith('"'):
                    to = layer(target.strip('"'))
                    if to is not None and to not in ALLOWED[own]:
                        bad.append(f"{f}:{n}: {own} includes {to}: {target}")
                elif own in FORBIDDEN_SYSTEM and FORBIDDEN_SYSTEM[own].match(target):
                    bad.append(f"{f}:{n}: {own} includes a backend header: {target}")
    for b in bad:
        print(b)
    if bad:
        print(f"check_layers: {len(bad)} include(s) against the layering", file=sys.stderr)
        return 1
    print(f"check_layers: {checked} files, layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
