#!/usr/bin/python3
"""font_packs.py: the web build's fonts of each language beside simplified Chinese (the fonts/
folder's zh-Hant/ and ja/, cut down by subset_fonts.py) as one download per language, so a first
visit waits only for its own language's: fonts-<lang>.data (the files one after another) and
fonts.json ({lang: {"size": n, "files": [{"path", "start", "end"}]}}).
usage: font_packs.py FONTS_DIR SITE_DIR STAMP"""
import json
import os
import sys


def main(fonts, site, stamp):
    packs = {}
    for lang in sorted(os.listdir(fonts)):
        folder = os.path.join(fonts, lang)
        if not os.path.isdir(folder):
            continue
        blob, files = bytearray(), []
        for n in sorted(os.listdir(folder)):
            if not n.endswith(".otf"):
                continue
            with open(os.path.join(folder, n), "rb") as f:
                data = f.read()
            files.append({"path": f"/assets/fonts/{lang}/{n}", "start": len(blob), "end": len(blob) + len(data)})
            blob += data
        with open(os.path.join(site, f"fonts-{lang}.data"), "wb") as f:
            f.write(blob)
        packs[lang] = {"size": len(blob), "files": files}
    with open(os.path.join(site, "fonts.json"), "w") as f:
        json.dump(packs, f, sort_keys=True)
    with open(stamp, "w") as f:
        f.write("\n".join(sorted(packs)) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:4])
