#!/usr/bin/python3
"""Home-screen icons for the web app manifest from the game's icon, and a maskable one: the art
at 88 % (the face and the magnifier then lie inside the middle 80 % circle that every launcher's
mask keeps) on a backdrop of the colour of the icon's edge; and the loading screen's logo, in
few colours, which stamp.py writes into the page itself so it shows with the page's first paint.
usage: icons.py ICON OUTDIR"""
import sys
from PIL import Image

src = Image.open(sys.argv[1]).convert("RGBA")
for size in (192, 512):
    src.resize((size, size), Image.LANCZOS).save(f"{sys.argv[2]}/icon-{size}.png", optimize=True)
src.resize((192, 192), Image.LANCZOS).quantize(128, method=Image.FASTOCTREE).save(
    f"{sys.argv[2]}/../web-loading-icon.png", optimize=True)
size, inner = 512, 450
w, h = src.size
edge = [src.getpixel((x, y)) for x in range(w) for y in (h // 8, h - 1 - h // 8)] + \
       [src.getpixel((x, y)) for y in range(h) for x in (w // 8, w - 1 - w // 8)]
edge = [p for p in edge if p[3] == 255]
backdrop = tuple(sorted(p[i] for p in edge)[len(edge) // 2] for i in range(3)) + (255,)
maskable = Image.new("RGBA", (size, size), backdrop)
maskable.alpha_composite(src.resize((inner, inner), Image.LANCZOS), ((size - inner) // 2,) * 2)
maskable.convert("RGB").save(f"{sys.argv[2]}/icon-maskable-512.png", optimize=True)
