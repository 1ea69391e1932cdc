#!/usr/bin/env python3
"""Cuts the fonts the engine uses down to the characters the game's texts need (every
character in its sources, printable ASCII and Latin-1) and what players most likely type into
them (a nickname), keeping each at the path the engine looks for it:
subset_fonts.py OUT_ROOT SOURCE_DIR FONT...

The engine draws a character from the first face of its chain that has it: the sans face, then
the CJK face, then the Hangul face. So each face keeps the typed characters it is there for: the
sans face Latin, Greek and Cyrillic; the CJK face kana and the first level of the Japanese and
Chinese national sets (JIS X 0208, GB 2312: their 5,009 most used ideographs); the Hangul face
the 2,350 syllables of the Korean one (KS X 1001). What a first visit transfers grows by about
0.9 MB with brotli, 1.1 MB with gzip; the whole CJK block and every Hangul syllable would add
1.7 MB more. Anything else shows as the missing-glyph box."""
import os
import pathlib
import subprocess
import sys


def span(first, last):
    return {chr(c) for c in range(first, last + 1)}


def national_set(codec, rows):
    """The characters of the given rows (1 to 94) of a two-byte EUC character set."""
    chars = set()
    for row in rows:
        for cell in range(1, 95):
            try:
                chars.add(bytes([0xA0 + row, 0xA0 + cell]).decode(codec))
            except UnicodeDecodeError:
                pass
    return {c for c in chars if len(c) == 1}


# Rows of symbols and kana (of jamo in the Korean set), then the first level of ideographs or the
# Hangul syllables.
TYPED = {
    "DejaVuSans.ttf": span(0x100, 0x24F) | span(0x370, 0x3FF) | span(0x400, 0x4FF)
                      | span(0x1E00, 0x1EFF) | span(0x2000, 0x206F) | span(0x20A0, 0x20CF),
    "DroidSansFallbackFull.ttf": span(0x3000, 0x30FF) | span(0xFF00, 0xFFEF)
                                 | national_set("euc_jp", [*range(1, 9), *range(16, 48)])
                                 | national_set("gb2312", [*range(1, 10), *range(16, 56)]),
    "NanumGothic.ttf": national_set("euc_kr", [4, *range(16, 41)]),
}

out_root, source_dir, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
texts = span(0x20, 0x7E) | span(0xA0, 0xFF) | {"\uFFFD", "\u2026"}
for path in sorted(pathlib.Path(source_dir).rglob("*")):
    if path.suffix in (".cpp", ".h"):
        texts |= {c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F}
for font in fonts:
    chars = texts | TYPED.get(os.path.basename(font), set())
    unicodes = ",".join("U+%04X" % ord(c) for c in sorted(chars))
    target = pathlib.Path(out_root + font)
    target.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["pyftsubset", font, "--unicodes=" + unicodes, "--output-file=" + str(target),
                    "--layout-features=*"], check=True)
    print("%s: %d -> %d bytes" % (font, os.path.getsize(font), target.stat().st_size))
