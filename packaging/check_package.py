#!/usr/bin/python3
"""Checks that the files around the game agree with it: the AppStream release and the changelog
name CMake's version (as does --version, where the binary has it), the man page carries every
option and script command of --help, and the font subsets keep the font's copyright and licence
records.
usage: check_package.py --version V --source DIR --binary FILE --man FILE --fonts DIR"""
import argparse
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

ap = argparse.ArgumentParser()
for flag in ("--version", "--source", "--binary", "--man", "--fonts"):
    ap.add_argument(flag, required=True)
args = ap.parse_args()
src = pathlib.Path(args.source)
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


v = args.version
releases = ET.parse(src / "packaging/com.veltodev.deskpick.metainfo.xml").findall("releases/release")
check(bool(releases) and releases[0].get("version") == v,
      f"AppStream's newest release is {v} (found {[r.get('version') for r in releases][:1]})")
top = (src / "packaging/changelog").read_text(encoding="utf-8").splitlines()[0]
m = re.match(r"^deskpick \(([^)]+)\) ", top)
check(m is not None and m.group(1) == v, f"the changelog's newest entry is {v} (found {top!r})")

run = dict(capture_output=True, text=True, env={"PATH": "/usr/bin:/bin"})
help_text = subprocess.run([args.binary, "--help"], check=True, **run).stdout
shown = subprocess.run([args.binary, "--version"], **run)
if "--version" in help_text:
    check(shown.returncode == 0 and shown.stdout.split() == ["deskpick", v],
          f"--version prints 'deskpick {v}' (printed {shown.stdout.strip()!r})")

page = pathlib.Path(args.man).read_text(encoding="utf-8")
words = {w.replace("\\-", "-") for w in re.findall(r"(?:\\-)+[a-z](?:[a-z]|\\-)*", page)}
flags = sorted(set(re.findall(r"(?<![\w-])--?[a-z][a-z-]*", help_text)))
missing = [f for f in flags if f not in words]
check(not missing, f"the man page names all {len(flags)} options of --help (missing {missing})")
block = help_text[help_text.index("Script commands"):]
cmds = sorted({c.split()[0] for line in block.splitlines()[1:] if line.startswith("  ")
               for c in line.split(" | ") if c.strip()})
plain = re.sub(r"\\f[BIRP]", "", page).replace("\\-", "-")
missing = [c for c in cmds if not re.search(rf"^{re.escape(c)}\b", plain, re.M)]
check(bool(cmds) and not missing, f"the man page lists all {len(cmds)} script commands (missing {missing})")

fonts = sorted(pathlib.Path(args.fonts).glob("*.otf"))
if fonts:
    from fontTools.ttLib import TTFont
    for f in fonts:
        names = {r.nameID: str(r) for r in TTFont(f)["name"].names}
        check(all(names.get(i) for i in (0, 13, 14)) and "Open Font License" in names.get(13, ""),
              f"{f.name} keeps its copyright, licence and licence URL records (0, 13, 14)")
else:
    print("skip font subsets: none built")
sys.exit(1 if failures else 0)
