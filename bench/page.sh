#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The page (its windows in HTML over the logic in WebAssembly) on a phone's network against a
# plain HTML page whose button shows the first question, in pairs taken in turn
# (bench/page_network.py), and Lighthouse on its mobile defaults (bench/page_lighthouse.py).
# Builds the page as scripts/test.sh --web does. Figures only: nothing here passes or fails.
#   bench/page.sh [PAIRS] [LIGHTHOUSE_RUNS]   (default 5 and 3)
set -euo pipefail
EXPRESS_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EXPRESS_ROOT/scripts/deps.sh"
source "$EXPRESS_ROOT/scripts/page.sh"
source "$EXPRESS_ROOT/scripts/npm.sh"
express_install_missing chromium chromium-driver python3-selenium "${EXPRESS_PAGE_PACKAGES[@]}"
express_build "$EXPRESS_ROOT/build" >/dev/null
express_page_build "$EXPRESS_ROOT/build/tools/qfile" >/dev/null
lighthouse=$(express_npm_tool lighthouse 12.2.3)
/usr/bin/python3 -B "$EXPRESS_ROOT/bench/page_network.py" "$EXPRESS_ROOT/build-page/site" "${1:-5}"
echo
ls -l "$EXPRESS_ROOT/build-page/site" | awk 'NR > 1 { printf "%10d  %s\n", $5, $9 }'
echo
exec /usr/bin/python3 -B "$EXPRESS_ROOT/bench/page_lighthouse.py" "$EXPRESS_ROOT/build-page/site" \
    "$lighthouse" "${2:-3}"
