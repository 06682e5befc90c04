#!/usr/bin/python3
"""The hicolor icon sizes, each cut down from the one large icon assetgen draws.
usage: icons.py ICON OUTDIR SIZE... (writes OUTDIR/SIZE/deskpick.png)"""
import pathlib
import sys

from PIL import Image

src = Image.open(sys.argv[1])
out = pathlib.Path(sys.argv[2])
for size in map(int, sys.argv[3:]):
    if size > min(src.size):
        sys.exit(f"icons: the source is {src.size[0]}x{src.size[1]}, smaller than {size}")
    # Premultiplied, so the transparent corners lend no colour to the rounded edge.
    small = src.convert("RGBa").resize((size, size), Image.LANCZOS).convert("RGBA")
    (out / str(size)).mkdir(parents=True, exist_ok=True)
    small.save(out / str(size) / "deskpick.png", optimize=True)
