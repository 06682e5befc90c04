#!/usr/bin/python3
"""Compares two PNG screenshots: prints the number of differing pixels, the largest channel
difference and the peak signal-to-noise ratio in dB (99 when identical)."""
import math
import sys
from PIL import Image, ImageChops, ImageStat

a = Image.open(sys.argv[1]).convert("RGB")
b = Image.open(sys.argv[2]).convert("RGB")
if a.size != b.size:
    print(a.size[0] * a.size[1], 255, 0)
    sys.exit(0)
diff = ImageChops.difference(a, b)
count = sum(1 for p in diff.getdata() if max(p) > 0)
worst = max(hi for _, hi in diff.getextrema())
mse = sum(v * v for v in ImageStat.Stat(diff).rms) / 3
psnr = 99 if mse == 0 else 10 * math.log10(255 * 255 / mse)
print(count, worst, round(psnr, 2))
