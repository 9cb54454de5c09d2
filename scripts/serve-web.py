#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Serves a folder of static files on 127.0.0.1, WebAssembly as application/wasm, and prints
the address to open: the first free port from 8000 on, or the one given.

scripts/serve-web.py FOLDER [PORT]"""

import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}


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
