#!/usr/bin/python3
"""Subsets Debian's Noto Sans CJK (simplified Chinese face) to the characters the game can show:
every character of the shipped texts and tables and of the sources' string literals, plus ASCII.
usage: subset_fonts.py OUTDIR SOURCE_ROOT [--layout]
--layout keeps GSUB/GPOS, for the desktop build, whose SDL_ttf shapes with HarfBuzz."""
import pathlib
import subprocess
import sys

out = pathlib.Path(sys.argv[1])
root = pathlib.Path(sys.argv[2])
layout = "--layout" in sys.argv[3:]
chars = set(chr(c) for c in range(0x20, 0x7F))
chars.update("…·—–“”‘’、。，！？：；（）《》「」『』【】〜ー・％＋－×÷")
text_suffixes = {".txt", ".json", ".csv", ".html", ".cpp", ".h", ".tsv", ".xml", ""}
for folder in ("assets", "game", "framework", "app", "engine", "services"):
    for p in (root / folder).rglob("*"):
        if p.is_file() and p.suffix.lower() in text_suffixes and p.stat().st_size < 4_000_000:
            try:
                chars.update(p.read_text(encoding="utf-8"))
            except (UnicodeDecodeError, OSError):
                pass
chars = {c for c in chars if c.isprintable() or c == " "}
out.mkdir(parents=True, exist_ok=True)
(out / "chars.txt").write_text("".join(sorted(chars)), encoding="utf-8")
noto = pathlib.Path("/usr/share/fonts/opentype/noto")
for name, src in (("regular.otf", "NotoSansCJK-Regular.ttc"), ("bold.otf", "NotoSansCJK-Bold.ttc")):
    subprocess.run(["/usr/bin/python3", "-m", "fontTools.subset", str(noto / src), "--font-number=2", f"--text-file={out / 'chars.txt'}",
                    # The web's SDL_ttf shapes without HarfBuzz, so GSUB/GPOS go unread; keeping
                    # them pulls in a thousand substitute glyphs (vertical, locale forms). The
                    # desktop's Debian SDL_ttf kerns with them. Hints stay: FreeType draws with them.
                    "--layout-features=*" if layout else "--layout-features=", "--desubroutinize",
                    "--hinting", "--notdef-outline",
                    # The OFL travels with the font: keep its copyright (0), trademark (7),
                    # licence (13) and licence URL (14) records beside the names (1-6).
                    "--name-IDs=0,1,2,3,4,5,6,7,13,14",
                    f"--output-file={out / name}"], check=True)
print(f"subset_fonts: {len(chars)} characters")
