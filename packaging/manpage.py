#!/usr/bin/python3
"""Writes deskpick.6 from its template with the options and script commands of the binary's
own --help, so the page cannot drift from the program.
usage: manpage.py BINARY TEMPLATE CHANGELOG VERSION OUT"""
import email.utils
import pathlib
import re
import subprocess
import sys

binary, template, changelog, version, out = sys.argv[1:6]


def roff(text):
    """Plain text as roff: backslashes and hyphens escaped, no line taken for a request."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def term(words):
    """An option or command synopsis: the names bold, their arguments italic."""
    parts = []
    for w in words.split():
        literal = w.startswith("-") or re.fullmatch(r"[a-z]+(\|[a-z]+)*", w) is not None
        parts.append(("\\fB" if literal else "\\fI") + roff(w) + "\\fR")
    return " ".join(parts)


# A sanitizer build writes its page too; the leak check belongs to its tests, not to this step.
helptext = subprocess.run([binary, "--help"], check=True, capture_output=True, text=True,
                          env={"PATH": "/usr/bin:/bin", "ASAN_OPTIONS": "detect_leaks=0"}).stdout
lines = helptext.splitlines()
options, commands, notes_after_options, notes_after_commands = [], [], [], []
section = "head"
for line in lines:
    if section == "head":
        if re.match(r"^  -", line):
            section = "options"
        else:
            continue
    if section in ("options", "after-options"):
        m = re.match(r"^  (-\S.*?)(?:\s{2,}(.*))?$", line)
        if m:
            options.append([m.group(1), m.group(2) or ""])
            section = "options"
        elif line.startswith("    ") and options and section == "options":
            options[-1][1] += " " + line.strip()
        elif line.startswith("Script commands"):
            section = "commands"
        elif line.strip():
            notes_after_options.append(line.strip())
            section = "after-options"
        continue
    if section == "commands" and line.startswith("  "):
        commands += [c.strip() for c in line.split(" | ") if c.strip()]
    elif line.strip():
        section = "after-commands"
        notes_after_commands.append(line.strip())
if not options or not commands:
    sys.exit(f"manpage: no options or no script commands in {binary} --help")

opt_roff = []
for name, desc in options:
    opt_roff += [".TP", term(name), roff(desc)]
if notes_after_options:
    opt_roff += [".PP", roff(" ".join(notes_after_options))]
cmd_roff = [".PP", "The commands:", ".RS", ".nf"] + [term(c) for c in commands] + [".fi", ".RE"]
if notes_after_commands:
    cmd_roff += [".PP", roff(" ".join(notes_after_commands))]

# The page is dated by the release it belongs to, not by the day it was built.
entry = pathlib.Path(changelog).read_text(encoding="utf-8")
stamp = re.search(r"^ -- .*?>  (.+)$", entry, re.M)
date = email.utils.parsedate_to_datetime(stamp.group(1)).strftime("%Y-%m-%d")
page = pathlib.Path(template).read_text(encoding="utf-8")
page = page.replace("@VERSION@", version).replace("@DATE@", date)
page = page.replace("@OPTIONS@", "\n".join(opt_roff)).replace("@COMMANDS@", "\n".join(cmd_roff))
pathlib.Path(out).write_text(page, encoding="utf-8")
