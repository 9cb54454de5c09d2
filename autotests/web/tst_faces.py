# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The faces the site carries, cut down for the download: each still has every character a
question file and the program's fixed texts can hold, and goes by the name the program and Qt
ask for it by. A character missing here would be drawn as an empty box in the browser alone.

python3 tst_faces.py FACES_FOLDER FIXED_TEXTS_JSON [unittest options]"""

import os
import sys
import unittest

from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import fixedtexts  # noqa: E402

FACES, FIXED = sys.argv[1:3]

# Family, unique identifier, full name, PostScript name, typographic family.
NAME_IDS = (1, 3, 4, 6, 16)


def names(face):
    return {r.toUnicode() for r in face["name"].names if r.nameID in NAME_IDS}


class Faces(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        fixedtexts.load(FIXED)
        cls.faces = {name: TTFont(os.path.join(FACES, name)) for name in sorted(os.listdir(FACES))}
        # A question file's every byte but 0x98, which reads as a control character.
        cls.shown = set(bytes(range(0x20, 0x7F)).decode("cp1251"))
        cls.shown |= set(bytes(range(0x80, 0x100)).decode("cp1251", errors="ignore"))
        for text in fixedtexts.every():
            cls.shown |= {c for c in text if c >= " "}

    def test_carried(self):
        self.assertEqual(sorted(self.faces), ["DejaVuSans.ttf", "LiberationSerif-BoldItalic.ttf",
                                              "LiberationSerif-Regular.ttf"])

    def test_every_character(self):
        for name, face in self.faces.items():
            with self.subTest(face=name):
                cmap = face.getBestCmap()
                missing = sorted(f"U+{ord(c):04X}" for c in self.shown if ord(c) not in cmap)
                self.assertEqual(missing, [])
                # Cut down: the whole faces hold thousands.
                self.assertLess(len(cmap), 400)

    def test_names(self):
        serif = [self.faces[f"LiberationSerif-{style}.ttf"] for style in ("Regular", "BoldItalic")]
        # One family for both, which the program asks for in place of Times New Roman.
        families = {face["name"].getDebugName(1) for face in serif}
        self.assertEqual(len(families), 1)
        for face in serif:
            # Reserved Font Names: the faces' own, and the one they were made from.
            self.assertFalse([n for n in names(face) if "Liberation" in n or "Tinos" in n],
                             names(face))
        self.assertEqual(self.faces["LiberationSerif-BoldItalic.ttf"]["name"].getDebugName(2),
                         "Bold Italic")
        # Qt falls back to DejaVu Sans by that name, and the program asks for it.
        self.assertEqual(self.faces["DejaVuSans.ttf"]["name"].getDebugName(1), "DejaVu Sans")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
