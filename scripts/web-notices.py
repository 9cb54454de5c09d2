#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""web-notices.py EMSCRIPTEN_COPYRIGHT FACES_NOTICE OFL FAMILY OUT: the notices the site
carries for what it holds beside our own code.

The program's WebAssembly holds emscripten's runtime and parts of the libraries
emscripten links in (its allocator, musl's libc, LLVM's libc++, libc++abi and compiler-rt):
their copyrights and licences are taken from Debian's machine-readable copyright file of the
emscripten the site was built with (/usr/share/doc/emscripten/copyright), each licence's text
from its stand-alone paragraph there or, where Debian keeps it apart, from
/usr/share/common-licenses. Then the serif faces, cut down and renamed, with their licence."""

import os
import re
import sys

# The parts of emscripten's tree the program links, as its copyright file names them.
LINKED = ["*", "system/lib/libc/musl/*", "system/lib/libcxx/*", "system/lib/libcxxabi/*",
          "system/lib/compiler-rt/*"]
COMMON = "/usr/share/common-licenses"


def paragraphs(text):
    """The file's paragraphs, each a dict of its fields (continuation lines joined by \\n)."""
    result = []
    for block in re.split(r"\n\s*\n", text):
        fields, name = {}, None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and name:
                fields[name] += "\n" + line[1:]
            elif ":" in line:
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        if fields:
            result.append(fields)
    return result


def unfold(value):
    """A field's text as prose: a line of a lone "." is an empty line."""
    return "\n".join("" if line.strip() == "." else line.strip()
                     for line in value.splitlines()).strip()


def main():
    copyright_file, faces_notice, ofl, family, out = sys.argv[1:6]
    with open(copyright_file, encoding="utf-8") as f:
        parts = paragraphs(f.read())
    licences = {p["License"].split("\n", 1)[0].strip(): p["License"].split("\n", 1)[1]
                for p in parts if "Files" not in p and "License" in p and "\n" in p["License"]}
    rule = "-" * 70
    version = ""
    version_file = "/usr/share/emscripten/emscripten-version.txt"
    if os.path.exists(version_file):
        with open(version_file, encoding="utf-8") as f:
            version = " " + f.read().strip().strip('"')
    text = [f"emscripten{version}: its runtime, in express-test.wasm, and the "
            "parts of the\nlibraries it links that the program uses. As Debian's copyright file "
            "of emscripten gives them:\n"]
    named = []
    for pattern in LINKED:
        paragraph = next((p for p in parts if p.get("Files", "").split() == [pattern]), None)
        if paragraph is None:
            sys.exit(f"{copyright_file} names no files {pattern}")
        licence = paragraph["License"].split("\n", 1)[0].strip()
        text.append(f"{rule}\nFiles: {pattern}\nCopyright:\n{unfold(paragraph['Copyright'])}\n"
                    f"Licence: {licence}\n")
        if "License-Grant" in paragraph:
            text.append(unfold(paragraph["License-Grant"]) + "\n")
        if "\n" in paragraph["License"]:  # its own terms, an exception such as LLVM's
            text.append(unfold(paragraph["License"].split("\n", 1)[1]) + "\n")
        for name in re.split(r"\s+(?:or|and)\s+", licence):
            if name not in named:
                named.append(name)
    for name in named:
        body = licences.get(name)
        if body is None:
            plain = name.split()[0]
            if not os.path.exists(os.path.join(COMMON, plain)):
                sys.exit(f"no text of the licence {name}")
            with open(os.path.join(COMMON, plain), encoding="utf-8") as f:
                body = f.read()
        else:
            body = unfold(body)
        text.append(f"{rule}\nLicence: {name}\n\n{body.strip()}\n")
    with open(faces_notice, encoding="utf-8") as f:
        faces = f.read().strip()
    with open(ofl, encoding="utf-8") as f:
        ofl_text = f.read().strip()
    text.append(f"{rule}\n{faces}\n\nThe site carries a Modified Version of these two faces, cut "
                f"down to the characters the program\ncan show and named {family}, as the "
                "licence's condition 3 asks; it is licensed under the same\nlicence.\n\n"
                f"{ofl_text}\n")
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(text))


if __name__ == "__main__":
    main()
