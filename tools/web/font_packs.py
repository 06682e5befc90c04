#!/usr/bin/python3
"""font_packs.py: the web build's fonts (cut down by subset_fonts.py) as one download per face:
"zh-Hans" (the simplified Chinese face, fonts/regular.otf and bold.otf, which draws every
language's texts), "zh-Hant" and "ja" (those languages' own faces), "title-zh-Hant",
"title-ja" (their faces cut down to the title screen's texts) and "ui-<face>" (every face cut
down to the string table's texts). The page's data package holds the simplified Chinese face's
title cut; a first visit waits for its own language's title pack before the title, for the ui
cuts before play, and the whole faces come after. Writes fonts-<pack>.data (the files one after
another) and fonts.json ({pack: {"size": n, "files": [{"path", "start", "end"}]}}).
usage: font_packs.py FONTS_DIR TITLE_FONTS_DIR UI_FONTS_DIR SITE_DIR STAMP"""
import json
import os
import sys


def pack(site, name, files):
    """files: [(path in the page's file system, file on disk)]"""
    blob, listed = bytearray(), []
    for path, disk in files:
        with open(disk, "rb") as f:
            data = f.read()
        listed.append({"path": path, "start": len(blob), "end": len(blob) + len(data)})
        blob += data
    with open(os.path.join(site, f"fonts-{name}.data"), "wb") as f:
        f.write(blob)
    return {"size": len(blob), "files": listed}


def faces(folder, prefix):
    return [(f"{prefix}/{n}", os.path.join(folder, n)) for n in sorted(os.listdir(folder)) if n.endswith(".otf")]


def main(fonts, title, ui, site, stamp):
    packs = {"zh-Hans": pack(site, "zh-Hans", faces(fonts, "/assets/fonts")),
             "ui-zh-Hans": pack(site, "ui-zh-Hans", faces(ui, "/assets/fonts"))}
    for lang in sorted(os.listdir(fonts)):
        if not os.path.isdir(os.path.join(fonts, lang)):
            continue
        packs[lang] = pack(site, lang, faces(os.path.join(fonts, lang), f"/assets/fonts/{lang}"))
        packs["title-" + lang] = pack(site, "title-" + lang, faces(os.path.join(title, lang), f"/assets/fonts/{lang}"))
        packs["ui-" + lang] = pack(site, "ui-" + lang, faces(os.path.join(ui, lang), f"/assets/fonts/{lang}"))
    with open(os.path.join(site, "fonts.json"), "w") as f:
        json.dump(packs, f, sort_keys=True)
    with open(stamp, "w") as f:
        f.write("\n".join(sorted(packs)) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:6])
