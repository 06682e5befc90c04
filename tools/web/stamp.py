#!/usr/bin/python3
"""Stamps the web site: writes loader.js from web/loader.js with the sizes of the files it
downloads (its progress bar's totals), sw.js from web/sw.js with the build's stamp (a hash over
every file) and its file list, and version.json with the game's version (CMake's, as --version
and the .deb have it), the stamp and the files' sizes.
usage: stamp.py SITE SW_TEMPLATE VERSION LOADER_TEMPLATE"""
import hashlib
import json
import pathlib
import sys

site = pathlib.Path(sys.argv[1])
template = pathlib.Path(sys.argv[2]).read_text()
release = sys.argv[3]
loader = pathlib.Path(sys.argv[4]).read_text()
downloads = ["deskpick.js", "deskpick.wasm", "deskpick.data", "rest.data"]
(site / "loader.js").write_text(loader.replace("@SIZES@", json.dumps(
    {n: (site / n).stat().st_size for n in downloads}, sort_keys=True)))
# The manifest's screenshots are for the install sheet only: the offline copy does without them.
files = sorted(p.name for p in site.iterdir() if p.is_file() and p.name not in ("version.json", "sw.js")
               and not p.name.startswith("screenshot-"))
h = hashlib.sha256(template.encode())
sizes = {}
for name in files:
    data = (site / name).read_bytes()
    h.update(name.encode() + b"\0" + hashlib.sha256(data).digest())
    sizes[name] = len(data)
version = h.hexdigest()[:16]
(site / "sw.js").write_text(template.replace("@VERSION@", version).replace("@FILES@", json.dumps(files)))
(site / "version.json").write_text(json.dumps({"version": release, "build": version, "files": sizes}, indent=1))
