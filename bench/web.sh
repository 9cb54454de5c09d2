#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The site (its windows in HTML over the logic in WebAssembly), built as scripts/test.sh --web
# builds it. Figures only: nothing here passes or fails.
#   bench/web.sh --network [PAIRS [EARLIER]]
#                                     (default 5): on a phone's network, against a plain HTML
#                                     page whose button shows the first question, in pairs taken
#                                     in turn (bench/web_network.py), and each file's size;
#                                     EARLIER, the site of an earlier build (its build-web/site),
#                                     is measured in the same turns
#   bench/web.sh --lighthouse [RUNS]  (default 3): Lighthouse on its mobile defaults, on the
#                                     page and on the question file's editor
#                                     (bench/web_lighthouse.py)
#   bench/web.sh                      both
set -euo pipefail
EXPRESS_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EXPRESS_ROOT/scripts/deps.sh"
source "$EXPRESS_ROOT/scripts/web.sh"
source "$EXPRESS_ROOT/scripts/npm.sh"
what=${1:-both}
case "$what" in
    --network | --lighthouse | both) ;;
    *) echo "usage: bench/web.sh [--network [PAIRS] | --lighthouse [RUNS]]" >&2; exit 2 ;;
esac
express_install_missing chromium chromium-driver python3-selenium "${EXPRESS_WEB_PACKAGES[@]}"
express_build "$EXPRESS_ROOT/build" >/dev/null
express_web_build "$EXPRESS_ROOT/build/tools/qfile" >/dev/null
if [ "$what" != --lighthouse ]; then
    /usr/bin/python3 -B "$EXPRESS_ROOT/bench/web_network.py" "$EXPRESS_WEB_SITE" "${2:-5}" ${3:+"$3"}
    echo
    ls -l "$EXPRESS_WEB_SITE" | awk 'NR > 1 { printf "%10d  %s\n", $5, $9 }'
    echo
fi
if [ "$what" != --network ]; then
    lighthouse=$(express_npm_tool lighthouse 12.2.3)
    for page in index.html author.html; do
        [ -f "$EXPRESS_WEB_SITE/$page" ] || continue
        /usr/bin/python3 -B "$EXPRESS_ROOT/bench/web_lighthouse.py" "$EXPRESS_WEB_SITE" \
            "$lighthouse" "${2:-3}" "$page"
    done
fi
