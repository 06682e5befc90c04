#!/usr/bin/python3
"""Subsets Debian's Noto Sans CJK to the characters the game can show, one face per language:
OUTDIR/regular.otf and bold.otf (the simplified Chinese face: zh-Hans and en texts),
OUTDIR/zh-Hant/ (the traditional Chinese face) and OUTDIR/ja/ (the Japanese face). Each holds
ASCII, common punctuation, every character of the sources' string literals and of the shipped
files, and its languages' texts: their column of the string table and their companions of the
collection table, with the zh-Hans texts they fall back to.
Without --layout (the web build) the simplified Chinese face holds every language's texts.
usage: subset_fonts.py OUTDIR SOURCE_ROOT [--layout] [--title=DIR] [--ui=DIR]
--layout keeps GSUB/GPOS, for the desktop build, whose SDL_ttf shapes with HarfBuzz.
--title=DIR also writes the same faces cut down to what the title screen shows (ASCII and the
title's texts) into DIR, laid out as OUTDIR: the web page draws its first screen with them
while the faces above download. --ui=DIR: the same for the string table's texts (every screen
of a run), which the page waits for before play while the whole faces come after."""
import pathlib
import re
import subprocess
import sys

out = pathlib.Path(sys.argv[1])
root = pathlib.Path(sys.argv[2])
layout = "--layout" in sys.argv[3:]
def option(name):
    return next((pathlib.Path(a[len(name):]) for a in sys.argv[3:] if a.startswith(name)), None)


title_dir, ui_dir = option("--title="), option("--ui=")
# The title screen's own texts (and the save-failure notice, which may show over it).
TITLE_KEYS = ("title.", "save.failing")
common = set(chr(c) for c in range(0x20, 0x7F))
common.update("…·—–“”‘’、。，！？：；（）《》「」『』【】〜ー・％＋－×÷")
text_suffixes = {".txt", ".json", ".csv", ".html", ".cpp", ".h", ".tsv", ".xml", ""}
strings = root / "assets" / "text" / "strings.tsv"
# The collection's companions: "<table>.<language>.csv".
companion = re.compile(r"\.(zh-Hant|ja|en)\.csv$")
for folder in ("assets", "game", "framework", "app", "engine", "services"):
    for p in (root / folder).rglob("*"):
        if p == strings or companion.search(p.name):
            continue
        if p.is_file() and p.suffix.lower() in text_suffixes and p.stat().st_size < 4_000_000:
            try:
                common.update(p.read_text(encoding="utf-8"))
            except (UnicodeDecodeError, OSError):
                pass

# Per language, its texts: the string table's column and the companion tables.
texts = {"zh-Hans": set(), "zh-Hant": set(), "ja": set(), "en": set()}
title_texts = {k: set() for k in texts}
ui_texts = {k: set() for k in texts}
if strings.is_file():
    lines = [l for l in strings.read_text(encoding="utf-8").split("\n") if l and not l.startswith("#")]
    header = lines[0].split("\t") if lines else []
    for line in lines[1:]:
        cells = line.split("\t")
        for name, cell in zip(header[1:], cells[1:]):
            if name in texts:
                texts[name].update(cell)
                ui_texts[name].update(cell)
                if cells[0].startswith(TITLE_KEYS):
                    title_texts[name].update(cell)
for p in (root / "assets" / "text").glob("*.csv"):
    m = companion.search(p.name)
    if m:
        texts[m.group(1)].update(p.read_text(encoding="utf-8"))

noto = pathlib.Path("/usr/share/fonts/opentype/noto")
# (output folder, face index in the collection, languages drawn with it). The web has no whole
# font behind its subsets: there the simplified Chinese face holds every language's characters,
# so a page that has not (yet) loaded the player's own face still draws every text.
everything = ("zh-Hans", "zh-Hant", "ja", "en")
faces = ((out, 2, ("zh-Hans", "en") if layout else everything), (out / "zh-Hant", 3, ("zh-Hant",)),
         (out / "ja", 0, ("ja",)))

def subset(folder, index, chars):
    chars = {c for c in chars if c.isprintable() or c == " "}
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "chars.txt").write_text("".join(sorted(chars)), encoding="utf-8")
    for name, src in (("regular.otf", "NotoSansCJK-Regular.ttc"), ("bold.otf", "NotoSansCJK-Bold.ttc")):
        subprocess.run(["/usr/bin/python3", "-m", "fontTools.subset", str(noto / src), f"--font-number={index}",
                        f"--text-file={folder / 'chars.txt'}",
                        # The web's SDL_ttf shapes without HarfBuzz, so GSUB/GPOS go unread; keeping
                        # them pulls in a thousand substitute glyphs (vertical, locale forms). The
                        # desktop's Debian SDL_ttf kerns with them. Hints stay: FreeType draws with them.
                        "--layout-features=*" if layout else "--layout-features=", "--desubroutinize",
                        "--hinting", "--notdef-outline",
                        # The OFL travels with the font: keep its copyright (0), trademark (7),
                        # licence (13) and licence URL (14) records beside the names (1-6).
                        "--name-IDs=0,1,2,3,4,5,6,7,13,14",
                        f"--output-file={folder / name}"], check=True)
    print(f"subset_fonts: {folder}: {len(chars)} characters")


for folder, index, languages in faces:
    chars = set(common) | texts["zh-Hans"]  # a missing translation shows the zh-Hans text
    for lang in languages:
        chars |= texts[lang]
    subset(folder, index, chars)
    for cut_dir, cut_texts in ((title_dir, title_texts), (ui_dir, ui_texts)):
        if not cut_dir:
            continue
        cut = set(chr(c) for c in range(0x20, 0x7F)) | set("©…") | cut_texts["zh-Hans"]
        if cut_texts is ui_texts:
            cut |= set("·—–“”‘’、。，！？：；（）《》「」『』【】〜ー・％＋－×÷")
        for lang in languages:
            cut |= cut_texts[lang]
        subset(cut_dir / folder.relative_to(out), index, cut)
