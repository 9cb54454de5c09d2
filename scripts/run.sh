#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, builds, and starts the program beside the sample question file.
#   scripts/run.sh         on this desktop
#   scripts/run.sh --web   in a browser: builds the site build-web/site/ and serves it on
#                          127.0.0.1
set -euo pipefail
EXPRESS_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EXPRESS_ROOT/scripts/deps.sh"

case "${1:-}" in
    "") ;;
    --web)
        source "$EXPRESS_ROOT/scripts/web.sh"
        express_install_missing "${EXPRESS_WEB_PACKAGES[@]}"
        # The native qfile makes the site's sample questions.
        cmake -S "$EXPRESS_ROOT" -B "$EXPRESS_ROOT/build" >/dev/null
        cmake --build "$EXPRESS_ROOT/build" --parallel "$(nproc)" --target qfile
        express_web_build "$EXPRESS_ROOT/build/tools/qfile"
        exec /usr/bin/python3 "$EXPRESS_ROOT/scripts/serve-web.py" "$EXPRESS_WEB_SITE"
        ;;
    *) echo "usage: scripts/run.sh [--web]" >&2; exit 2 ;;
esac

express_install_missing
# Only what it runs: the program and the sample questions, none of the tests.
cmake -S "$EXPRESS_ROOT" -B "$EXPRESS_ROOT/build" >/dev/null
cmake --build "$EXPRESS_ROOT/build" --parallel "$(nproc)" --target express-test sample_questions

# The program reads q.txt from its working directory.
cd "$EXPRESS_ROOT/build/data"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Нет графического дисплея: программе нужен рабочий стол (DISPLAY)." >&2
    exit 1
fi
exec "$EXPRESS_ROOT/build/app/express-test"
