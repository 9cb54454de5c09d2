#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows programs under Wine, beside the toolkit's floor built with the same static Qt:
# start-up of express-test.exe over a bare Qt label's, in pairs taken in turn, and the sizes of
# the program, the installer and the zip beside that bare program's. Needs the cross build of
# scripts/test.sh --windows. Figures only: nothing here passes or fails.
#   bench/wine.sh [MAX_PAIRS]   (default 200)
set -euo pipefail
EXPRESS_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EXPRESS_ROOT/scripts/deps.sh"
most=${1:-200}
windows="$EXPRESS_ROOT/build-windows"
bench="$EXPRESS_ROOT/build-bench"

if [ -z "${EXPRESS_BENCH_SERVER:-}" ]; then
    [ -f "$windows/CMakeCache.txt" ] || {
        echo "bench/wine.sh needs the cross build: run scripts/test.sh --windows first" >&2
        exit 1
    }
    express_install_missing libbenchmark-dev libxtst-dev python3-tk xz-utils
    cmake -S "$EXPRESS_ROOT" -B "$windows" -DEXPRESS_BENCH=ON >/dev/null
    cmake --build "$windows" --target bare_qt windows_packages >/dev/null
    express_build "$bench" -DCMAKE_BUILD_TYPE=Release -DEXPRESS_BENCH=ON -DBUILD_TESTING=OFF \
        >/dev/null
    EXPRESS_BENCH_SERVER=1 exec "$EXPRESS_ROOT/autotests/with-xvfb.sh" "$0" "$@"
fi

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; rm -rf "$work"' EXIT
wineboot -i >/dev/null 2>&1
# A fresh prefix as a user has it: the program brings its own serif face.
# One Wine server for every launch, so that each pays for its program and not for the server.
wineserver -w
wineserver -p
cp "$windows/data/q.txt" "$work/"
stage=$(ls -d "$windows"/stage/express-test-*-win64)
cp "$windows/bench/bare_qt.exe" "$work/bare_qt.exe"
x86_64-w64-mingw32-strip "$work/bare_qt.exe"

value() { awk -v k="$1" '$1 == k { print $2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
size() { stat -c %s "$1"; }

pairs=$("$bench/bench/measure" pairs "$most" "$work" -- wine "$stage/express-test.exe" \
    -- wine "$work/bare_qt.exe")
echo "Machine: $(nproc) cores, $(wine --version), Qt $(grep -m1 -o 'Qt6_DIR:PATH=.*qt-[0-9.]*' "$windows/CMakeCache.txt" | grep -o '[0-9.]*$')"
echo
echo "Start-up under Wine, launch to the first window mapped, express-test.exe ÷ bare Qt label:"
printf '  median %s (middle half %s to %s) of %s pairs taken in turn%s; target ≤ 1.15\n' \
    "$(value ratio_median <<<"$pairs")" "$(value ratio_q1 <<<"$pairs")" \
    "$(value ratio_q3 <<<"$pairs")" "$(value pairs <<<"$pairs")" \
    "$([ "$(value settled <<<"$pairs")" = yes ] || echo ', not settled')"

xz -9e -k -c "$work/bare_qt.exe" >"$work/bare_qt.exe.xz"
bare=$(size "$work/bare_qt.exe")
bare_xz=$(size "$work/bare_qt.exe.xz")
exe=$(size "$stage/express-test.exe")
setup=$(ls "$windows"/express-test-*-setup.exe)
zip=$(ls "$windows"/express-test-*-win64.zip)
echo
echo "Sizes, stripped, in bytes:"
printf '  %-28s %10s\n' "bare Qt label (.exe)" "$bare" "bare Qt label, xz -9e" "$bare_xz"
printf '  %-28s %10s  %s × bare (target ≤ 1.1)\n' "express-test.exe" "$exe" "$(ratio "$exe" "$bare")"
printf '  %-28s %10s  %s × bare, xz -9e (target ≤ 1.1)\n' "$(basename "$setup")" \
    "$(size "$setup")" "$(ratio "$(size "$setup")" "$bare_xz")"
printf '  %-28s %10s  %s × bare, xz -9e\n' "$(basename "$zip")" "$(size "$zip")" \
    "$(ratio "$(size "$zip")" "$bare_xz")"
printf '  %-28s %10s\n' "qfile.exe" "$(size "$stage/qfile.exe")"
