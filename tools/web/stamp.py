#!/usr/bin/python3
"""Stamps the web site: writes loader.js from web/loader.js with the sizes of the files it
downloads (its progress bar's totals), sw.js from web/sw.js with the build's stamp (a hash over
every file) and its file list, and version.json with the game's version (CMake's, as --version
and the .deb have it), the stamp and the files' sizes.
usage: stamp.py SITE SW_TEMPLATE VERSION LOADER_TEMPLATE"""
import base64
import hashlib
import json
import pathlib
import sys

site = pathlib.Path(sys.argv[1])
template = pathlib.Path(sys.argv[2]).read_text()
release = sys.argv[3]
loader = pathlib.Path(sys.argv[4]).read_text()
downloads = ["deskpick.js", "deskpick.wasm", "deskpick.data", "rest.data"]
# The loading screen's logo is part of the page: the first paint shows it, with nothing to wait for.
logo = site.parent / "web-loading-icon.png"
page = (site / "index.html").read_text()
if logo.is_file() and 'src="icon-192.png"' in page:
    uri = "data:image/png;base64," + base64.b64encode(logo.read_bytes()).decode()
    (site / "index.html").write_text(page.replace('src="icon-192.png"', f'src="{uri}"', 1))
(site / "loader.js").write_text(loader.replace("@SIZES@", json.dumps(
    {n: (site / n).stat().st_size for n in downloads}, sort_keys=True)))
# The manifest's screenshots and large icons are for the install sheet and the home screen,
# which the browser fetches and keeps itself: the offline copy does without them.
files = sorted(p.name for p in site.iterdir() if p.is_file() and p.name not in ("version.json", "sw.js")
               and not p.name.startswith("screenshot-") and not p.name.endswith("-512.png"))
h = hashlib.sha256(template.encode())
sizes = {}
for name in files:
    data = (site / name).read_bytes()
    h.update(name.encode() + b"\0" + hashlib.sha256(data).digest())
    sizes[name] = len(data)
version = h.hexdigest()[:16]
(site / "sw.js").write_text(template.replace("@VERSION@", version).replace("@FILES@", json.dumps(files)))
(site / "version.json").write_text(json.dumps({"version": release, "build": version, "files": sizes}, indent=1))
