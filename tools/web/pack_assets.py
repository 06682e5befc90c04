#!/usr/bin/python3
"""pack_assets.py: the web build's copy of the assets. PNGs are stored again with Pillow's
strongest lossless settings where that is smaller; the decoded pixels are checked to be the same,
else the original is kept. Every byte here is downloaded on a first visit.
usage: pack_assets.py ASSETS_DIR OUT_DIR STAMP"""
import io
import os
import shutil
import sys

from PIL import Image


def smaller_png(path):
    with Image.open(path) as im:
        im.load()
        out = io.BytesIO()
        im.save(out, "PNG", optimize=True)
        data = out.getvalue()
        with Image.open(io.BytesIO(data)) as back:
            back.load()
            same = (back.mode == im.mode and back.size == im.size and
                    back.convert("RGBA").tobytes() == im.convert("RGBA").tobytes())
    return data if same else None


def main(src, dst, stamp):
    tmp = dst + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    shutil.copytree(src, tmp)
    before = after = 0
    for d, _, files in os.walk(tmp):
        for n in files:
            if not n.endswith(".png"):
                continue
            p = os.path.join(d, n)
            size = os.path.getsize(p)
            data = smaller_png(p)
            before += size
            if data is not None and len(data) < size:
                with open(p, "wb") as f:
                    f.write(data)
            after += os.path.getsize(p)
    shutil.rmtree(dst, ignore_errors=True)
    os.rename(tmp, dst)
    with open(stamp, "w") as f:
        f.write(f"png {before} -> {after} bytes\n")
    print(f"web assets: PNGs {before} -> {after} bytes")


if __name__ == "__main__":
    main(*sys.argv[1:4])
