#!/usr/bin/env python3
"""Cuts the fonts the engine uses down to the characters the game's texts need (every
character in its sources, printable ASCII and Latin-1), keeping each at the path the engine
looks for it: subset_fonts.py OUT_ROOT SOURCE_DIR FONT...  A typed name outside them shows as
the font's missing-glyph box."""
import os
import pathlib
import subprocess
import sys

out_root, source_dir, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
chars |= {"\uFFFD", "\u2026"}
for path in sorted(pathlib.Path(source_dir).rglob("*")):
    if path.suffix in (".cpp", ".h"):
        chars |= {c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F}
unicodes = ",".join("U+%04X" % ord(c) for c in sorted(chars))
for font in fonts:
    target = pathlib.Path(out_root + font)
    target.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["pyftsubset", font, "--unicodes=" + unicodes, "--output-file=" + str(target),
                    "--layout-features=*"], check=True)
    print("%s: %d -> %d bytes" % (font, os.path.getsize(font), target.stat().st_size))
