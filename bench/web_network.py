# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Run by bench/web.sh --network: what a visitor on a phone's network waits for. The program's
site, the bare Qt label built with the same Qt, and a plain HTML page with the same
introduction and a button, loaded in turn in Debian's headless Chromium with the network and the
processor slowed as Lighthouse's mobile profile and as "Fast 4G" slow them; each served with
brotli and with gzip, the browser's cache off (cold) and warm. Figures only, medians of the
pairs: the first text painted, the first count on the progress bar, the first frame drawn on a
canvas (the start window), and the bytes over the wire.

bench/web_network.py PROGRAM_SITE BARE_FOLDER PAIRS"""

import html
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "autotests", "web"))
from webpage import Browser, Site, wait_until  # noqa: E402

# Round trip (ms), down and up (bit/s), the processor slowed by.
PROFILES = [("Lighthouse mobile", 150, 1.6e6, 750e3, 4), ("Fast 4G", 165, 8.1e6, 1.5e6, 1)]

# Installed by the browser before any of the page's own scripts (the page's policy does not
# cover it): the moments the page first shows a count, and first draws on a canvas.
MOMENTS = """
window.__moments = {progress: null, frame: null};
for (const name of ['putImageData', 'drawImage']) {
  const original = CanvasRenderingContext2D.prototype[name];
  CanvasRenderingContext2D.prototype[name] = function (...args) {
    window.__moments.frame ??= performance.now();
    return original.apply(this, args);
  };
}
new MutationObserver(() => {
  const text = document.getElementById('progress-text');
  if (text && text.textContent.startsWith('Загрузка:'))
    window.__moments.progress ??= performance.now();
}).observe(document, {subtree: true, childList: true, characterData: true});
"""

READ = """
const paint = performance.getEntriesByName('first-contentful-paint')[0];
const bytes = performance.getEntriesByType('navigation').concat(
    performance.getEntriesByType('resource')).reduce((sum, e) => sum + e.transferSize, 0);
return {text: paint ? paint.startTime : null, progress: window.__moments.progress,
        frame: window.__moments.frame, bytes: bytes};
"""


def plain_page(folder, program_site):
    """The same introduction and a button, as nothing but HTML."""
    with open(os.path.join(program_site, "index.html"), encoding="utf-8") as f:
        page = f.read()
    caption = html.unescape(re.search(r"<h1>(.*?)</h1>", page).group(1))
    introduction = html.unescape(re.search(r"<h1>.*?</h1>\s*<p>(.*?)</p>", page, re.S).group(1))
    with open(os.path.join(folder, "plain.html"), "w", encoding="utf-8") as f:
        f.write(f"<!doctype html><html lang=ru><meta charset=utf-8>"
                f"<meta name=viewport content='width=device-width'><title>{caption}</title>"
                f"<h1>{html.escape(caption)}</h1><p>{html.escape(introduction)}</p>"
                f"<button>Перейти к тесту</button></html>")


def precompressed(source):
    """The bare label's folder with its large files precompressed beside them, as the
    program's site carries its own: both are then served alike."""
    folder = tempfile.mkdtemp(prefix="express-bench-bare.")
    shutil.copytree(source, folder, dirs_exist_ok=True)
    for name in os.listdir(folder):
        if name.endswith((".js", ".wasm")):
            path = os.path.join(folder, name)
            subprocess.run(["gzip", "-9", "-n", "-k", "-f", path], check=True)
            subprocess.run(["brotli", "-q", "11", "-k", "-f", path], check=True)
    return folder


def without_brotli(source):
    """The site's folder with its .br files left out: the server then sends the .gz ones."""
    folder = tempfile.mkdtemp(prefix="express-bench-gzip.")
    shutil.copytree(source, folder, dirs_exist_ok=True,
                    ignore=shutil.ignore_patterns("*.br"))
    return folder


def load(browser, url, drawn):
    browser.driver.get("about:blank")
    browser.driver.get(url)
    if drawn:
        wait_until(lambda: browser.driver.execute_script("return window.__moments.frame"),
                   timeout=180, what=f"the first frame of {url}")
    else:
        wait_until(lambda: browser.driver.execute_script(
            "return performance.getEntriesByName('first-contentful-paint').length"),
            what=f"the first paint of {url}")
    return browser.driver.execute_script(READ)


def main():
    program, bare, pairs = sys.argv[1], sys.argv[2], int(sys.argv[3])
    plain = tempfile.mkdtemp(prefix="express-bench-plain.")
    plain_page(plain, program)
    bare = precompressed(bare)
    folders = {"brotli": (program, bare), "gzip": (without_brotli(program), without_brotli(bare))}
    browser = Browser(phone=True)
    browser.cdp("Network.enable")
    browser.cdp("Page.addScriptToEvaluateOnNewDocument", source=MOMENTS)
    print(f"{'profile':18}{'served':8}{'cache':7}{'page':15}{'text':>8}{'count':>8}"
          f"{'drawn':>9}{'bytes':>11}")
    try:
        for profile, latency, down, up, cpu in PROFILES:
            browser.cdp("Network.emulateNetworkConditions", offline=False, latency=latency,
                        downloadThroughput=down / 8, uploadThroughput=up / 8)
            browser.cdp("Emulation.setCPUThrottlingRate", rate=cpu)
            for served, (ours, floor) in folders.items():
                sites = [Site(ours), Site(floor), Site(plain)]
                pages = [("express-test", sites[0].origin + "/index.html", True),
                         ("bare Qt label", sites[1].origin + "/bare_qt.html", True),
                         ("plain HTML", sites[2].origin + "/plain.html", False)]
                try:
                    for cache in ("cold", "warm"):
                        browser.cdp("Network.setCacheDisabled", cacheDisabled=cache == "cold")
                        if cache == "warm":
                            for _, url, drawn in pages:
                                load(browser, url, drawn)
                        figures = {name: [] for name, _, _ in pages}
                        for i in range(pairs):
                            # In turn, and which goes first alternates: a drift hits all alike.
                            for name, url, drawn in pages if i % 2 == 0 else reversed(pages):
                                figures[name].append(load(browser, url, drawn))
                        for name, runs in figures.items():
                            def median(key):
                                values = [r[key] for r in runs if r[key] is not None]
                                return statistics.median(values) if values else None

                            def ms(value):
                                return f"{value / 1000:.2f}" if value is not None else "—"
                            print(f"{profile:18}{served:8}{cache:7}{name:15}"
                                  f"{ms(median('text')):>8}{ms(median('progress')):>8}"
                                  f"{ms(median('frame')):>9}{int(median('bytes')):>11}",
                                  flush=True)
                finally:
                    for site in sites:
                        site.close()
        print(f"\nseconds from navigation, medians of {pairs} pairs; bytes: transferSize of "
              "the page and all it loaded")
    finally:
        browser.close()
        for folder in (plain, bare, *folders["gzip"]):
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
