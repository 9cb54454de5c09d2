# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Run by bench/web.sh: the program's site beside a bare Qt label's, both built with the same
Qt for WebAssembly. Prints what a visitor downloads, gzip and brotli, and the first frame each
draws after navigation (the first image put on a canvas), in pairs taken in turn, each load with
the browser's cache off; then the ratios over the bare label's.

bench/web_bench.py PROGRAM_SITE BARE_FOLDER PAIRS"""

import gzip
import os
import shutil
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "autotests", "web"))
from webpage import Browser, Site, wait_until  # noqa: E402

PROGRAM_FILES = ["index.html", "express-page.js", "express-test.css", "express-test.js",
                 "express-test.wasm", "qtloader.js", "q.txt", "express-test.png"]
BARE_FILES = ["bare_qt.html", "bare_qt.js", "bare_qt.wasm", "qtloader.js", "qtlogo.svg"]

# The time of the first image the page puts on a canvas, from the start of navigation.
FIRST_FRAME = """
window.__firstFrame = null;
for (const name of ['putImageData', 'drawImage']) {
  const original = CanvasRenderingContext2D.prototype[name];
  CanvasRenderingContext2D.prototype[name] = function (...args) {
    if (window.__firstFrame === null) window.__firstFrame = performance.now();
    return original.apply(this, args);
  };
}
"""


def sizes(folder, files):
    raw = gz = br = 0
    for name in files:
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        raw += len(data)
        gz += len(gzip.compress(data, 9, mtime=0))
        br += len(subprocess.run(["brotli", "-c", "-q", "11"], input=data, check=True,
                                 capture_output=True).stdout)
    return raw, gz, br


def first_frame(browser, url):
    browser.driver.get("about:blank")
    browser.driver.get(url)
    return wait_until(lambda: browser.driver.execute_script("return window.__firstFrame"),
                      what=f"the first frame of {url}")


def main():
    program, bare, pairs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if not shutil.which("brotli"):
        sys.exit("brotli is missing: install the package brotli")
    p, b = sizes(program, PROGRAM_FILES), sizes(bare, BARE_FILES)
    print(f"{'':24}{'bytes':>12}{'gzip -9':>12}{'brotli -q 11':>14}")
    print(f"{'express-test':24}{p[0]:>12}{p[1]:>12}{p[2]:>14}")
    print(f"{'bare Qt label':24}{b[0]:>12}{b[1]:>12}{b[2]:>14}")
    print(f"{'ratio':24}{p[0] / b[0]:>12.3f}{p[1] / b[1]:>12.3f}{p[2] / b[2]:>14.3f}")

    program_site, bare_site = Site(program), Site(bare)
    browser = Browser()
    try:
        browser.cdp("Network.enable")
        browser.cdp("Network.setCacheDisabled", cacheDisabled=True)
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", source=FIRST_FRAME)
        ours, floor = [], []
        first_frame(browser, program_site.origin + "/index.html")  # warm the browser itself
        for i in range(pairs):
            # In turn, and which goes first alternates: a drift in the machine hits both.
            order = [(ours, program_site.origin + "/index.html"),
                     (floor, bare_site.origin + "/bare_qt.html")]
            for times, url in order if i % 2 == 0 else reversed(order):
                times.append(first_frame(browser, url))
        m_ours, m_floor = statistics.median(ours), statistics.median(floor)
        print(f"\nfirst frame after navigation, median of {pairs} pairs (ms):")
        print(f"  express-test {m_ours:.0f}, bare Qt label {m_floor:.0f}, "
              f"ratio {m_ours / m_floor:.3f}")
        ratios = sorted(o / f for o, f in zip(ours, floor))
        print(f"  pair ratios: min {ratios[0]:.3f}, median {statistics.median(ratios):.3f}, "
              f"max {ratios[-1]:.3f}")
    finally:
        browser.close()
        program_site.close()
        bare_site.close()


if __name__ == "__main__":
    main()
