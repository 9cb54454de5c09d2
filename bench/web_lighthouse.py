# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Run by bench/web.sh: Lighthouse (pinned, from npm) on its mobile defaults against the page as
scripts/serve-web.py serves it, in Debian's Chromium with a profile of its own. Prints the four
scores, Total Blocking Time and Time to Interactive, and what each audit that fell short says.
Figures only: nothing here passes or fails.

bench/web_lighthouse.py SITE LIGHTHOUSE_FOLDER [RUNS [PAGE]]   (PAGE: index.html, or the
question file's editor, author.html)"""

import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "autotests", "page"))
from webpage import Site  # noqa: E402

CATEGORIES = ["performance", "accessibility", "best-practices", "seo"]


def lighthouse(folder, url, profile):
    out = os.path.join(profile, "report.json")
    flags = f"--headless=new --no-first-run --user-data-dir={profile}/chromium"
    if os.geteuid() == 0:
        flags += " --no-sandbox"  # Chromium will not start as root without
    subprocess.run(["node", os.path.join(folder, "cli", "index.js"), url, "--quiet",
                    "--chrome-path=/usr/bin/chromium", f"--chrome-flags={flags}",
                    "--output=json", f"--output-path={out}",
                    "--only-categories=" + ",".join(CATEGORIES)], check=True)
    with open(out, encoding="utf-8") as f:
        return json.load(f)


def main():
    site_folder, folder = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    page = sys.argv[4] if len(sys.argv) > 4 else "index.html"
    site = Site(site_folder)
    reports = []
    try:
        for _ in range(runs):
            profile = tempfile.mkdtemp(prefix="express-bench-lighthouse.")
            try:
                reports.append(lighthouse(folder, site.origin + "/" + page, profile))
            finally:
                shutil.rmtree(profile, ignore_errors=True)
    finally:
        site.close()
    print(f"Lighthouse {reports[0]['lighthouseVersion']}, mobile defaults, medians of {runs} runs,"
          f" {page} behind {site.SERVED_BY}")
    for category in CATEGORIES:
        print(f"  {category:16}{statistics.median([r['categories'][category]['score'] * 100 for r in reports]):6.0f}")
    for audit in ("first-contentful-paint", "largest-contentful-paint", "total-blocking-time",
                  "interactive", "speed-index", "cumulative-layout-shift"):
        values = [r["audits"][audit]["numericValue"] for r in reports]
        unit = "" if audit == "cumulative-layout-shift" else " ms"
        print(f"  {audit:26}{statistics.median(values):10.1f}{unit}")
    short = sorted({(a["id"], a["title"]) for r in reports for a in r["audits"].values()
                    if a.get("score") is not None and a["score"] < 1
                    and a.get("scoreDisplayMode") in ("binary", "metricSavings", "numeric")})
    for id, title in short:
        print(f"  short of full marks: {id}: {title}")


if __name__ == "__main__":
    main()
