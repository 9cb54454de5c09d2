#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""web-inline-style.py PAGE STYLE OUT: PAGE with its style sheet STYLE put in a <style> element
in place of the link to it, and the page's Content-Security-Policy allowing that one style by
its SHA-256 in place of style files.

The start window is painted with the page's first bytes only when its style comes with them:
a style sheet of its own is a further round trip before the first paint. The policy still
allows no other style, inline or not."""

import base64
import hashlib
import sys

LINK = '<link rel="stylesheet" href="page.css">'
POLICY = "style-src 'self'"


def main():
    page, style, out = sys.argv[1:4]
    with open(page, encoding="utf-8") as f:
        html = f.read()
    with open(style, encoding="utf-8") as f:
        css = f.read()
    if "</style" in css.lower():
        sys.exit(f"{style}: the style would end its element early")
    for part in (LINK, POLICY):
        if html.count(part) != 1:
            sys.exit(f"{page}: «{part}» is not there once")
    digest = base64.b64encode(hashlib.sha256(css.encode("utf-8")).digest()).decode("ascii")
    html = html.replace(POLICY, f"style-src 'sha256-{digest}'")
    html = html.replace(LINK, f"<style>{css}</style>")
    with open(out, "w", encoding="utf-8") as f:
        f.write(html)


if __name__ == "__main__":
    main()
