#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""subset-face.py [--family NAME] FACE OUT [TEXTS...]: FACE cut down to the characters the
program can show.

Those are every character a question file can hold (Windows-1251, whose every byte the program
reads as a character) and every character of the given files of fixed texts (UTF-8). The rest
of the face stays as it was: its outlines, hinting, kerning and layout features, the writing
systems it declares, so that what it draws is drawn as before. A character the face does not
have ends the run: a face that cannot show a question is no use to the program.

An OUT that ends in .woff2 is written as WOFF2, as a web page carries a face.

With --family, the cut-down face is named NAME in place of its family's name: a face whose
licence reserves its name for the face as its authors made it (the OFL's Reserved Font Name) is
no longer that face once cut down. Its copyright, licence and trademark notices stay.
"""

import logging
import os
import re
import sys

from fontTools import subset


def repertoire(texts):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars |= set(bytes(range(0x80, 0x100)).decode("cp1251", errors="ignore"))
    for name in texts:
        with open(name, encoding="utf-8") as f:
            source = f.read()
        for literal in re.findall(r'"((?:[^"\\\n]|\\.)*)"', source):
            # \uXXXX and \r\n are written as escapes; every other character as itself.
            literal = re.sub(r"\\u([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), literal)
            chars |= {c for c in re.sub(r"\\.", "", literal) if c >= " "}
    # Byte 0x98 reads as a control character, which nothing draws; the no-break space and the
    # soft hyphen are drawn (as a gap, as a hyphen at a break) though Python calls neither
    # printable.
    return {c for c in chars if c.isprintable() or c in "\u00a0\u00ad"}


# Family, unique identifier, full name, PostScript name, typographic and WWS family.
FAMILY_NAME_IDS = (1, 3, 4, 6, 16, 18, 21)


def rename(font, family):
    """The family's name, where the face names itself, replaced by the new one."""
    names = font["name"]
    old = names.getDebugName(1)
    for record in names.names:
        if record.nameID in FAMILY_NAME_IDS:
            text = record.toUnicode()
            text = text.replace(old, family).replace(old.replace(" ", ""), family.replace(" ", ""))
            record.string = text


def main():
    args = sys.argv[1:]
    family = None
    if args[:1] == ["--family"] and len(args) > 1:
        family, args = args[1], args[2:]
    if len(args) < 2:
        sys.exit(__doc__)
    face, out, texts = args[0], args[1], args[2:]
    wanted = repertoire(texts)
    # The tables it drops unread (FontForge's time stamp) are no part of what is drawn.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    options = subset.Options()
    options.layout_features = ["*"]
    options.legacy_kern = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_outline = True
    options.prune_unicode_ranges = False
    options.prune_codepage_ranges = False
    if out.endswith(".woff2"):
        options.flavor = "woff2"
    font = subset.load_font(face, options)
    missing = sorted(c for c in wanted if ord(c) not in font.getBestCmap())
    if missing:
        sys.exit(f"{face} has no glyph for " + " ".join(f"U+{ord(c):04X}" for c in missing))
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in wanted])
    subsetter.subset(font)
    if family:
        rename(font, family)
    subset.save_font(font, out + ".part", options)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
