# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Run by bench/web.sh: the page (its windows in HTML over the logic in WebAssembly) against a
plain HTML page whose button shows the first question, in pairs taken in turn, in Debian's
headless Chromium on a phone with the network and the processor slowed as Lighthouse's mobile
profile slows them; served with brotli and with gzip, the browser's cache off (cold) and warm;
with a desktop's fonts (this machine's, where Liberation Serif stands in for Times New Roman)
and with a phone's (no Times New Roman, nor anything that stands in for it, as on Android).
Each load taps the start button the moment it is there. Figures only, medians of the pairs: the
first text painted, the start window ready (the program come), the first question shown, the
bytes over the wire, and the page's first question to the plain page's. Given an earlier build's
site too, its page is measured in the same turns, and the page's first question is given
against it as well.

bench/web_network.py SITE PAIRS [EARLIER_SITE]"""

import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "autotests", "page"))
from webpage import Browser, Site, wait_until  # noqa: E402

# Round trip (ms), down and up (bit/s), the processor slowed by: Lighthouse's mobile profile.
LATENCY, DOWN, UP, CPU = 150, 1.6e6, 750e3, 4

# Installed before any of the page's own scripts (the page's policy does not cover it): a tap
# on the start button the moment it is there, and the moments the program came and the first
# question was shown.
MOMENTS = """
window.__moments = {ready: null, question: null};
new MutationObserver(() => {
  const start = document.getElementById('Frm1-Cmd1');
  if (start && !window.__moments.tapped) {
    window.__moments.tapped = true;
    start.click();
  }
  if ('ready' in document.documentElement.dataset)
    window.__moments.ready ??= performance.now();
  const box = document.getElementById('question');
  if (box && box.textContent.trim() && !box.closest('[hidden]'))
    window.__moments.question ??= performance.now();
}).observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
"""

READ = """
const paint = performance.getEntriesByName('first-contentful-paint')[0];
const bytes = performance.getEntriesByType('navigation').concat(
    performance.getEntriesByType('resource')).reduce((sum, e) => sum + e.transferSize, 0);
return {text: paint ? paint.startTime : null, ready: window.__moments.ready,
        question: window.__moments.question, bytes: bytes};
"""


def plain_page(folder, questions):
    """The start window's caption and a button that shows the first question, read from the
    same q.txt, asked for with the page's first bytes as the page asks for it, and nothing
    more: the floor of what any page doing this can do on the same network. Its script stands
    inline ahead of the button, so that no press is ever lost."""
    with open(os.path.join(folder, "plain.html"), "w", encoding="utf-8") as f:
        f.write("<!doctype html><html lang=ru><meta charset=utf-8>"
                "<meta name=viewport content='width=device-width'><title>Тест</title>"
                "<link rel=preload href=q.txt as=fetch crossorigin=anonymous>"
                "<script>document.documentElement.dataset.ready = '';"
                "document.addEventListener('click', async e => {"
                " if (e.target.id !== 'Frm1-Cmd1') return;"
                " const bytes = await (await fetch('q.txt')).arrayBuffer();"
                " const q = document.getElementById('question');"
                " q.textContent = new TextDecoder('windows-1251').decode(bytes.slice(0, 255)).trim();"
                " q.hidden = false; });</script>"
                "<h1>Тест на интенет-зависимость</h1>"
                "<button id=Frm1-Cmd1>Перейти к тесту</button>"
                "<p id=question hidden></p></html>")


def without_brotli(source):
    folder = tempfile.mkdtemp(prefix="express-bench-gzip.")
    shutil.copytree(source, folder, dirs_exist_ok=True, ignore=shutil.ignore_patterns("*.br"))
    return folder


def load(browser, url):
    browser.driver.get("about:blank")
    browser.driver.get(url)
    wait_until(lambda: browser.driver.execute_script("return window.__moments.question"),
               timeout=120, what=f"the first question of {url}")
    return browser.driver.execute_script(READ)


def main():
    site, pairs = sys.argv[1], int(sys.argv[2])
    earlier = sys.argv[3] if len(sys.argv) > 3 else None
    plain = tempfile.mkdtemp(prefix="express-bench-plain.")
    plain_page(plain, os.path.join(site, "q.txt"))
    shutil.copy(os.path.join(site, "q.txt"), plain)
    gzip_only = without_brotli(site)
    earlier_gzip = without_brotli(earlier) if earlier else None
    print(f"behind {Site.chosen().SERVED_BY}")
    print(f"{'fonts':9}{'served':8}{'cache':7}{'page':13}{'text':>8}{'ready':>8}"
          f"{'question':>10}{'bytes':>9}")
    try:
        for fonts in ("desktop", "phone"):
            measure(fonts, (site, gzip_only), (earlier, earlier_gzip), plain, pairs)
        print(f"\nseconds from navigation, medians of {pairs} pairs; the ratio: the page's first "
              "question to the plain page's (and to the earlier build's page); bytes: "
              "transferSize of the page and all it loaded (the serif faces only where the "
              "system has no Times New Roman and the layout is wide)")
    finally:
        shutil.rmtree(plain, ignore_errors=True)
        shutil.rmtree(gzip_only, ignore_errors=True)
        if earlier_gzip:
            shutil.rmtree(earlier_gzip, ignore_errors=True)


def measure(fonts, ours, earlier, plain, pairs):
    # A phone as most have it: no screen reader running, so no accessibility tree kept up.
    browser = Browser(phone=True, phone_fonts=fonts == "phone", accessible=False)
    browser.cdp("Network.enable")
    browser.cdp("Page.addScriptToEvaluateOnNewDocument", source=MOMENTS)
    browser.cdp("Network.emulateNetworkConditions", offline=False, latency=LATENCY,
                downloadThroughput=DOWN / 8, uploadThroughput=UP / 8)
    browser.cdp("Emulation.setCPUThrottlingRate", rate=CPU)
    try:
        for served, own, earlier_own in zip(("brotli", "gzip"), ours, earlier):
            sites = [Site(own), Site(plain)]
            pages = [("the page", sites[0].origin + "/index.html"),
                     ("plain HTML", sites[1].origin + "/plain.html")]
            if earlier_own:
                sites.append(Site(earlier_own))
                pages.insert(1, ("earlier", sites[2].origin + "/index.html"))
            try:
                for cache in ("cold", "warm"):
                    browser.cdp("Network.setCacheDisabled", cacheDisabled=cache == "cold")
                    if cache == "warm":
                        for _, url in pages:
                            load(browser, url)
                    figures = {name: [] for name, _ in pages}
                    for turn in range(pairs):
                        # In turn, and which goes first alternates: a drift hits all alike.
                        for name, url in pages if turn % 2 == 0 else reversed(pages):
                            figures[name].append(load(browser, url))
                    question = {}
                    for name, runs in figures.items():
                        def median(key):
                            values = [r[key] for r in runs if r[key] is not None]
                            return statistics.median(values) if values else None

                        def s(value):
                            return f"{value / 1000:.3f}" if value is not None else "—"
                        question[name] = median("question")
                        print(f"{fonts:9}{served:8}{cache:7}{name:13}{s(median('text')):>8}"
                              f"{s(median('ready')):>8}{s(question[name]):>10}"
                              f"{int(median('bytes')):>9}", flush=True)
                    # From the medians themselves, not from their rounded seconds.
                    print(f"{fonts:9}{served:8}{cache:7}{'the ratio':13}{'':16}"
                          f"{question['the page'] / question['plain HTML']:>9.2f}×", flush=True)
                    if "earlier" in question:
                        print(f"{fonts:9}{served:8}{cache:7}{'earlier':13}{'':16}"
                              f"{question['earlier'] / question['plain HTML']:>9.2f}×"
                              f"{question['the page'] / question['earlier']:>9.2f}×", flush=True)
            finally:
                for one in sites:
                    one.close()
    finally:
        browser.close()


if __name__ == "__main__":
    main()
