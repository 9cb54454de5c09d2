#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Serves a folder of static files on 127.0.0.1 as a host should serve the site, and prints the
address to open: the first free port from 8000 on, or the one given.

- A file with a precompressed .br or .gz beside it goes as that, with its Content-Encoding, to a
  browser that accepts it (brotli first).
- WebAssembly goes as exactly application/wasm.
- A file named by its bytes (name.0123456789ab.js, as the site's build names what stays the
  same until the next build) is the browser's to keep for good: "immutable", for a year.
- Every other answer (the page, q.txt) carries "Cache-Control: no-cache" with an ETag and the
  file's date: the browser asks again on every load and gets "304 Not Modified", no bytes, for
  what it has. So a replaced q.txt is seen at once, and a new build's page names its new files.
- Every answer, an error too, carries the headers the site's own .htaccess sets "always" (its
  policy, nosniff and the rest), read from the folder: one list for every server.

scripts/serve-web.py FOLDER [PORT]"""

import email.utils
import functools
import http.server
import os
import re
import sys

ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
NAMED_BY_BYTES = re.compile(r"\.[0-9a-f]{12}\.[a-z0-9]+$")
ALWAYS = re.compile(r'^Header always set ([\w-]+) "([^"]*)"$', re.MULTILINE)


@functools.lru_cache
def always_headers(folder):
    """The headers the site's .htaccess sets on every answer, as (name, value): read once."""
    try:
        with open(os.path.join(folder, ".htaccess"), encoding="utf-8") as f:
            return ALWAYS.findall(f.read())
    except OSError:
        return []


def accepted(header):
    """The content codings an Accept-Encoding header takes (those without q=0)."""
    taken = set()
    for part in (header or "").split(","):
        coding, _, parameters = part.strip().partition(";")
        quality = parameters.strip().lower()
        if coding and quality not in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
            taken.add(coding.strip().lower())
    return taken


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        for name, value in always_headers(self.directory):
            self.send_header(name, value)
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()  # 404, as it says it
        sent, coding = path, None
        codings = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in codings and os.path.isfile(path + suffix):
                sent, coding = path + suffix, name
                break
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(403)
            return None
        stat = os.fstat(f.fileno())
        etag = f'"{stat.st_size:x}-{stat.st_mtime_ns:x}{"-" + coding if coding else ""}"'
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        unchanged = self.headers.get("If-None-Match") == etag if "If-None-Match" in self.headers \
            else self.headers.get("If-Modified-Since") == modified
        self.send_response(304 if unchanged else 200)
        self.send_header("Content-Type", self.guess_type(path))
        if coding:
            self.send_header("Content-Encoding", coding)
        if any(os.path.isfile(path + suffix) for _, suffix in ENCODINGS):
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Cache-Control", "public, max-age=31536000, immutable"
                         if NAMED_BY_BYTES.search(path) else "no-cache")
        if unchanged:
            f.close()
            self.end_headers()
            return None
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        return f


def main():
    folder = sys.argv[1]
    ports = [int(sys.argv[2])] if len(sys.argv) > 2 else range(8000, 8100)
    handler = functools.partial(Handler, directory=folder)
    for port in ports:
        try:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
            break
        except OSError:
            continue
    else:
        sys.exit(f"serve-web.py: no free port among {ports[0]}..{ports[-1]}")
    print(f"Откройте в браузере: http://127.0.0.1:{server.server_address[1]}/"
          " (Ctrl+C: остановить)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
