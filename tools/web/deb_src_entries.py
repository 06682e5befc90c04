#!/usr/bin/env python3
"""deb_src_entries.py [ROOT]: prints deb-src entries (deb822) mirroring the machine's own deb
entries of its Debian release (ROOT: where the machine's /etc is, / by default).

Each binary entry whose suites belong to this release (bookworm, bookworm-updates,
bookworm-security, ...) gets a source entry with the same URIs, suites, components and keyring,
so `apt-get source` follows whatever mirror the machine is set up with. Entries of other
repositories (a vendor's own suite) are left out: they have no Debian sources.
"""
import glob
import os
import re
import sys


def release(root):
    try:
        with open(os.path.join(root, "etc/os-release"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("VERSION_CODENAME="):
                    return line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    return ""


def one_line_entries(path):
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            m = re.match(r"^deb\s+(?:\[([^\]]*)\]\s+)?(\S+)\s+(\S+)\s*(.*)$", line)
            if not m:
                continue
            opts = dict(o.split("=", 1) for o in (m.group(1) or "").split() if "=" in o)
            yield {"URIs": [m.group(2)], "Suites": [m.group(3)], "Components": m.group(4).split(),
                   "Signed-By": opts.get("signed-by", "")}


def deb822_entries(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for stanza in re.split(r"\n\s*\n", text):
        fields = {}
        key = None
        for raw in stanza.splitlines():
            if raw.lstrip().startswith("#"):
                continue
            if raw[:1].isspace() and key:
                fields[key] += "\n" + raw.strip()
                continue
            if ":" in raw:
                key, value = raw.split(":", 1)
                key = key.strip().lower()
                fields[key] = value.strip()
        if "deb" not in fields.get("types", "").split():
            continue
        if fields.get("enabled", "yes").lower() == "no":
            continue
        yield {"URIs": fields.get("uris", "").split(), "Suites": fields.get("suites", "").split(),
               "Components": fields.get("components", "").split(),
               "Signed-By": fields.get("signed-by", "")}


def entries(root="/"):
    """The deb-src stanzas for the machine whose files are under root."""
    codename = release(root)
    if not codename:
        raise ValueError("no VERSION_CODENAME in " + os.path.join(root, "etc/os-release"))
    apt = os.path.join(root, "etc/apt")
    files = [("list", p) for p in [os.path.join(apt, "sources.list")] + sorted(glob.glob(apt + "/sources.list.d/*.list"))]
    files += [("sources", p) for p in sorted(glob.glob(apt + "/sources.list.d/*.sources"))]
    ours = re.compile(r"^" + re.escape(codename) + r"(-[a-z]+)?$")
    out = []
    for kind, path in files:
        if not os.path.isfile(path) or path.endswith("deskpick-src.sources"):
            continue
        entries = one_line_entries(path) if kind == "list" else deb822_entries(path)
        for e in entries:
            suites = [s for s in e["Suites"] if ours.match(s)]
            if not suites or not e["URIs"] or not e["Components"]:
                continue
            stanza = ["Types: deb-src", "URIs: " + " ".join(e["URIs"]), "Suites: " + " ".join(suites),
                      "Components: " + " ".join(e["Components"])]
            if e["Signed-By"]:
                # A keyring path stays one line; an inline key keeps its continuation lines.
                stanza.append("Signed-By: " + e["Signed-By"].replace("\n", "\n "))
            out.append("\n".join(stanza))
    return out


if __name__ == "__main__":
    try:
        print("\n\n".join(entries(sys.argv[1] if len(sys.argv) > 1 else "/")))
    except (OSError, ValueError) as e:
        sys.exit(f"deb_src_entries: {e}")
