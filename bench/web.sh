#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The browser build beside the toolkit's floor, a bare Qt label built with the same Qt for
# WebAssembly: what a visitor downloads (gzip and brotli) and the first frame the program draws
# after navigation, in pairs taken in turn, in Debian's headless Chromium from 127.0.0.1.
# Builds the site as scripts/test.sh --web does. Figures only: nothing here passes or fails.
#   bench/web.sh [PAIRS]             (default 20)
#   bench/web.sh --network [PAIRS]   (default 3): the same three pages on a phone's network
#                                    (bench/web_network.py)
set -euo pipefail
EXPRESS_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EXPRESS_ROOT/scripts/deps.sh"
express_install_missing mmdebstrap chromium chromium-driver python3-selenium brotli
source "$EXPRESS_ROOT/scripts/web.sh"
EXPRESS_WEB_BENCH=1 express_web_build
if [ "${1:-}" = --network ]; then
    exec /usr/bin/python3 "$EXPRESS_ROOT/bench/web_network.py" "$EXPRESS_ROOT/build-web" \
        "$EXPRESS_ROOT/build-wasm/web/bench" "${2:-3}"
fi
exec /usr/bin/python3 "$EXPRESS_ROOT/bench/web_bench.py" "$EXPRESS_ROOT/build-web" \
    "$EXPRESS_ROOT/build-wasm/web/bench" "${1:-20}"
