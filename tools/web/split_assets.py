#!/usr/bin/python3
"""split_assets.py: splits the web build's assets into what the title needs, preloaded before
the first frame, and the rest (the applicants' portraits, the game and list music), which the
page loads while the title plays: rest.data (the files one after another) and rest.json (each
file's path and byte range). usage: split_assets.py PACKED_DIR TITLE_DIR SITE_DIR"""
import fnmatch
import json
import os
import shutil
import sys

# The title shows chara01_n until a hired applicant's portrait replaces it; its music starts
# once it is in; taps wait for the rest, and a returning player's page waits for everything, so
# a first visit's title needs none of these.
LATER = ["sprites/chara*", "sounds/*"]
KEEP = ["sprites/chara01_n.png", "sprites/chara01_n.png.border", "sounds/seButton.ogg"]
# The desktop's window icon: the page has its own icons (icons.py).
SKIP = ["icon.png"]


def later(rel):
    return any(fnmatch.fnmatch(rel, p) for p in LATER) and not any(fnmatch.fnmatch(rel, p) for p in KEEP)


def main(packed, title, site):
    tmp = title + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    rest, blob = [], bytearray()
    for d, _, files in os.walk(packed):
        for n in sorted(files):
            src = os.path.join(d, n)
            rel = os.path.relpath(src, packed).replace(os.sep, "/")
            if rel in SKIP:
                continue
            if later(rel):
                with open(src, "rb") as f:
                    data = f.read()
                rest.append({"path": "/assets/" + rel, "start": len(blob), "end": len(blob) + len(data)})
                blob += data
            else:
                os.makedirs(os.path.join(tmp, os.path.dirname(rel)), exist_ok=True)
                shutil.copy2(src, os.path.join(tmp, rel))
    shutil.rmtree(title, ignore_errors=True)
    os.rename(tmp, title)
    os.makedirs(site, exist_ok=True)
    with open(os.path.join(site, "rest.data"), "wb") as f:
        f.write(blob)
    with open(os.path.join(site, "rest.json"), "w") as f:
        json.dump({"size": len(blob), "files": rest}, f)


if __name__ == "__main__":
    main(*sys.argv[1:4])
