#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""web-site.py SITE PAGE STYLE [EDITOR EDITOR_STYLE]: the page made in the folder SITE, which
holds the site's other files already: PAGE (the page's HTML) with its style sheet STYLE put in
it; with EDITOR, the question file's editor (author.html) made the same way, and the test's page
as the editor tries its questions in it (try.html).
web-site.py --zip SITE ZIP: the site's files in the zip ZIP, for a host to unpack.

The same sources make the same site, byte for byte, wherever and whenever it is built: a host
or a distribution comparing two builds of one release finds them equal.

- The files that stay the same until the next build (the program, the menu bar's script,
  the faces, the icon) are named by what they hold: express-test.wasm becomes
  express-test.0123456789ab.wasm, where 0123456789ab begins the SHA-256 of its bytes, and the
  page and the script name them so. A server may then let the browser keep them for good
  ("immutable") and ask again only for the page and q.txt, the files that change in place: a
  second visit waits for those two alone.
- The style goes into a <style> element in place of the link to it, and the page's
  Content-Security-Policy allows that one style by its SHA-256 in place of style files: the
  start window is painted with the page's first bytes, not a round trip later.
- The script that asks for the program (load.js) goes into the page too, in place of the
  element that names it, allowed by its SHA-256 in the same way: it begins with the page's first
  bytes, not when its own file has come. So does the page's script (page.js, with the judging
  of its fit, fit.js, before it in the same element), at the page's end: the first question
  waits for no script file.
- The menu bar's script (menus.js), a file of its own, carries its digest (integrity): a
  browser runs it only as built.
- What the site serves is its sources less their comments (but for the licence's), which only a
  reader of the sources needs: a phone waits for fewer bytes before the first question.
- The same policy goes into the server configurations beside the page (nginx-express-test.conf,
  .htaccess) as a header, with what only a header can say: which pages may frame the page.
- The page, the menu bar's script and the programs (and their copies as scripts) lie beside their
  .br and .gz, for a server that sends them as they are (the same bytes for the same input: gzip
  keeps no name or date).
- Each program (.wasm) has a copy beside it as a script (express-test.0123456789ab.wasm.js), its
  bytes in base64: a page opened from the disk in Chromium may fetch no file beside it, but may
  run a script beside it. The editor and its trial take the program so there, and only there.
- The zip holds the files in the order of their names, each with the same date and mode, and
  no owner: not the order a folder happens to list them in, nor the builder's clock or user."""

import base64
import gzip
import hashlib
import os
import re
import sys
import zipfile

import brotli

# Named by their bytes, each before whatever names it (the page and its scripts name them).
LEAVES = ["express-test.wasm", "express-test.png", "serif.woff2", "serif-bold-italic.woff2"]
EDITOR_LEAVES = ["qfile-editor.wasm"]
SCRIPT = "menus.js"
# The scripts put in the page, each in place of the element that names it, with the sources
# that make it up.
INLINE = {"load.js": ["load.js"], "page.js": ["fit.js", "page.js"]}
LINK = '<link rel="stylesheet" href="page.css">'
POLICY = "style-src 'self'"
SCRIPT_POLICY = "script-src 'self'"
META = re.compile(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">')
# The site's own pages alone may show it in a frame: a host may put the test in a page of its
# own, and no other site may dress it up.
FRAMING = "frame-ancestors 'self'"
CONFIGURATIONS = ["nginx-express-test.conf", ".htaccess"]


# Comments: whole lines of // in a script, /* */ in a style, <!-- --> in the page.
COMMENTS = {"js": re.compile(r"^[ \t]*//.*\n", re.M), "css": re.compile(r"/\*.*?\*/\n?", re.S),
            "html": re.compile(r"<!--.*?-->\n?", re.S)}


def digest(text, algorithm):
    """The digest of text as a policy and an integrity attribute name it: base64."""
    return base64.b64encode(hashlib.new(algorithm, text.encode("utf-8")).digest()).decode("ascii")


# A line's indentation, in a script or a style: nothing to either but bytes. Their lines stay
# lines, so no two tokens meet, and no string of theirs runs over a line.
INDENT = re.compile(r"^[ \t]+", re.M)


def without_comments(text, kind):
    text = COMMENTS[kind].sub(lambda m: m.group(0) if "SPDX-" in m.group(0) else "", text)
    return text if kind == "html" else INDENT.sub("", text)


def named_by_bytes(site, name, data):
    stem, suffix = name.rsplit(".", 1)
    new = f"{stem}.{hashlib.sha256(data).hexdigest()[:12]}.{suffix}"
    with open(os.path.join(site, new), "wb") as f:
        f.write(data)
    os.remove(os.path.join(site, name))
    return new


def renamed(text, names):
    """text with each quoted name in it the file's new name."""
    for old, new in names.items():
        text = text.replace(f'"{old}"', f'"{new}"')
    return text


# Every file's date in the zip: the format has no "none", and the build's own would differ.
ZIP_DATE = (2026, 1, 1, 0, 0, 0)


def write_zip(site, path):
    names = sorted(os.path.relpath(os.path.join(folder, name), site)
                   for folder, _, files in os.walk(site) for name in files)
    part = path + ".part"
    with zipfile.ZipFile(part, "w") as z:
        for name in names:
            entry = zipfile.ZipInfo(name, ZIP_DATE)
            entry.create_system = 3  # Unix, for the mode
            entry.external_attr = 0o100644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(site, name), "rb") as f:
                z.writestr(entry, f.read(), compresslevel=9)
    os.replace(part, path)


def policy_union(policies):
    """One policy that allows what each page's allows: the header every answer carries, where
    each page's own policy (its meta element) still holds it to what it needs."""
    directives = {}
    for policy in policies:
        for directive in policy.split("; "):
            name, *sources = directive.split(" ")
            known = directives.setdefault(name, [])
            known += [source for source in sources if source not in known]
    return "; ".join(" ".join([name] + sources) for name, sources in directives.items())


def make_page(site, names, template, style, inline):
    """The page made from template: its style sheet put in it, and each script of `inline` (the
    element that names it, to the scripts that go in its place), each allowed by its hash."""
    with open(style, encoding="utf-8") as f:
        css = renamed(without_comments(f.read(), "css"), names)
    if "</style" in css.lower():
        sys.exit(f"{style}: the style would end its element early")
    with open(template, encoding="utf-8") as f:
        html = without_comments(f.read(), "html")
    scripts = {}
    for name in {n for sources in inline.values() for n in sources}:
        with open(os.path.join(site, name), encoding="utf-8") as f:
            scripts[name] = renamed(without_comments(f.read(), "js"), names)
        if "</script" in scripts[name].lower():
            sys.exit(f"{name}: the script would end its element early")
    tags = {name: f'<script src="{name}"></script>' for name in inline}
    link = LINK.replace("page.css", os.path.basename(style))
    for part in [link, POLICY, SCRIPT_POLICY] + list(tags.values()):
        if html.count(part) != 1:
            sys.exit(f"{template}: «{part}» is not there once")
    html = html.replace(POLICY, f"style-src 'sha256-{digest(css, 'sha256')}'")
    # Named, for the page's script, which looks at its wide layout's condition.
    html = html.replace(link, f'<style id="page-style">{css}</style>')
    # The sources of one element one after another, as one script: a licence line the first
    # of them says already is not said again.
    joined = {}
    for name, sources in inline.items():
        said, parts = set(), []
        for source in sources:
            lines = [line for line in scripts[source].split("\n")
                     if not ("SPDX-" in line and line in said)]
            said.update(line for line in lines if "SPDX-" in line)
            parts.append("\n".join(lines))
        joined[name] = "".join(parts)
    hashes = " ".join(f"'sha256-{digest(text, 'sha256')}'" for text in joined.values())
    html = html.replace(SCRIPT_POLICY, f"{SCRIPT_POLICY} {hashes}")
    for name, tag in tags.items():
        html = html.replace(tag, f"<script>{joined[name]}</script>")
    html = renamed(html, names)
    policy = META.findall(html)
    if len(policy) != 1:
        sys.exit(f"{template}: no one Content-Security-Policy")
    return html, css, policy[0]


def main():
    if sys.argv[1] == "--zip":
        write_zip(*sys.argv[2:4])
        return
    site, page, style = sys.argv[1:4]
    # The question file's editor, where the site has it: its page, and the test's page that it
    # opens to try its questions.
    editor = sys.argv[4:6]
    names = {}
    for name in LEAVES + (EDITOR_LEAVES if editor else []):
        with open(os.path.join(site, name), "rb") as f:
            names[name] = named_by_bytes(site, name, f.read())
    with open(os.path.join(site, SCRIPT), encoding="utf-8") as f:
        script = renamed(without_comments(f.read(), "js"), names)
    names[SCRIPT] = named_by_bytes(site, SCRIPT, script.encode("utf-8"))

    pages = {"index.html": make_page(site, names, page, style, INLINE)}
    if editor:
        pages["try.html"] = make_page(site, names, page, style,
                                      {**INLINE, "load.js": ["load.js", "disk.js", "try.js"]})
        pages["author.html"] = make_page(site, names, editor[0], editor[1],
                                         {"author.js": ["disk.js", "author.js"]})
    for name in ["fit.js", *INLINE] + (["disk.js", "try.js", "author.js"] if editor else []):
        os.remove(os.path.join(site, name))
    html = pages["index.html"][0]
    tag = f'<script src="{names[SCRIPT]}"'
    if html.count(tag) != 1:
        sys.exit(f"{page}: «{tag}» is not there once")
    for name in ["index.html", "try.html"] if editor else ["index.html"]:
        made, css, policy = pages[name]
        made = made.replace(tag, f'{tag} integrity="sha384-{digest(script, "sha384")}"')
        pages[name] = (made, css, policy)
    header = policy_union(policy for _, _, policy in pages.values())
    for name in CONFIGURATIONS:
        path = os.path.join(site, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if text.count("@POLICY@") != 1:
            sys.exit(f"{path}: «@POLICY@» is not there once")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace("@POLICY@", f"{header}; {FRAMING}"))
    # A file no one names would never load: a name in a page or the script has changed.
    everything = script + "".join(made + css for made, css, _ in pages.values())
    for old, new in names.items():
        if f'"{new}"' not in everything:
            sys.exit(f"web-site.py: nothing names {old} any more")
    for name, (made, _, _) in pages.items():
        with open(os.path.join(site, name), "w", encoding="utf-8") as f:
            f.write(made)

    for name in [names[n] for n in names if n.endswith(".wasm")]:
        with open(os.path.join(site, name), "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        with open(os.path.join(site, name + ".js"), "w", encoding="ascii") as f:
            f.write(f'(window.expressDisk ??= {{}})["{name}"] = "{data}";\n')

    programs = [names[n] for n in names if n.endswith(".wasm")]
    for name in list(pages) + [names[SCRIPT]] + programs + [n + ".js" for n in programs]:
        path = os.path.join(site, name)
        with open(path, "rb") as f:
            data = f.read()
        with open(path + ".gz", "wb") as f:
            f.write(gzip.compress(data, compresslevel=9, mtime=0))
        with open(path + ".br", "wb") as f:
            f.write(brotli.compress(data, quality=11))


if __name__ == "__main__":
    main()
