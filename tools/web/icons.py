#!/usr/bin/python3
"""Home-screen icons for the web app manifest from the game's icon. usage: icons.py ICON OUTDIR"""
import sys
from PIL import Image

src = Image.open(sys.argv[1]).convert("RGBA")
for size in (192, 512):
    src.resize((size, size), Image.LANCZOS).save(f"{sys.argv[2]}/icon-{size}.png", optimize=True)
