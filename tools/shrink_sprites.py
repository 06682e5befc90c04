#!/usr/bin/python3
"""shrink_sprites.py: stores the PNGs that tools/assetgen draws as palette PNGs where that is
smaller and looks the same. Up to 256 colours the palette holds every pixel exactly; a richer
picture is quantised (libimagequant through Pillow, no dithering, so flat areas stay flat) and
kept only when it stays within MIN_PSNR of the drawing, alpha included. Both builds ship the
result; run it after assetgen (the deskpick_assets target does).
usage: shrink_sprites.py FILE_OR_DIR..."""
import io
import math
import os
import sys

from PIL import Image, ImageChops, ImageStat

MIN_PSNR = 42.0  # dB over RGBA; the richest portraits land near 44


def psnr(a, b):
    rms = ImageStat.Stat(ImageChops.difference(a, b)).rms
    mse = sum(v * v for v in rms) / len(rms)
    return math.inf if mse == 0 else 10 * math.log10(255 * 255 / mse)


def clear_under_transparent(pal):
    """Filtering at an edge blends in the colour under transparent pixels: keep it black, as drawn."""
    entries = pal.getpalette("RGBA")
    for i in range(0, len(entries), 4):
        if entries[i + 3] == 0:
            entries[i:i + 3] = [0, 0, 0]
    pal.putpalette(entries, "RGBA")


def encode(im):
    out = io.BytesIO()
    im.save(out, "PNG", optimize=True)
    return out.getvalue()


def shrink(path):
    """Returns (bytes before, bytes after, PSNR of what is stored)."""
    with open(path, "rb") as f:
        old = f.read()
    with Image.open(io.BytesIO(old)) as im:
        rgba = im.convert("RGBA")
    pal = rgba.quantize(256, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.NONE)
    clear_under_transparent(pal)
    data = encode(pal)
    with Image.open(io.BytesIO(data)) as back:
        q = psnr(rgba, back.convert("RGBA"))
    if q < MIN_PSNR or len(data) >= len(old):
        return len(old), len(old), math.inf
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)
    return len(old), len(data), q


def main(args):
    if not args:
        sys.exit(__doc__)
    paths = []
    for a in args:
        if os.path.isdir(a):
            paths += sorted(os.path.join(a, n) for n in os.listdir(a) if n.endswith(".png"))
        else:
            paths.append(a)
    before = after = 0
    worst = math.inf
    for p in paths:
        b, a, q = shrink(p)
        before, after, worst = before + b, after + a, min(worst, q)
    print(f"shrink_sprites: {len(paths)} PNGs {before} -> {after} bytes, lowest PSNR {worst:.1f} dB")


if __name__ == "__main__":
    main(sys.argv[1:])
