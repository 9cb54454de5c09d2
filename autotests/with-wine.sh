#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# with-wine.sh PROGRAM.exe [ARGS...]: runs a Windows program under Wine, in a Wine prefix of its
# own made for this run and removed afterwards (never the user's ~/.wine), and exits with the
# program's status. Run it under with-xvfb.sh: Wine needs its window driver even for a program
# that shows nothing. A QtTest program's results go through a file, since Wine loses what it
# writes to a pipe; they are printed once it ends.
set -uo pipefail
if ! command -v wine >/dev/null; then
    echo "with-wine.sh: wine is missing: install the packages wine and wine64" >&2
    exit 1
fi
[ -n "${DISPLAY:-}" ] || { echo "with-wine.sh: needs an X server (with-xvfb.sh)" >&2; exit 1; }
program=$1
shift
dir=$(mktemp -d)
export WINEPREFIX=$dir/prefix WINEDEBUG=-all
# No offer to install Mono or Gecko into the new prefix: nothing here needs them; and no
# winemenubuilder, which writes menu entries outside the prefix.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
cleanup() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
if ! wineboot -i >"$dir/wineboot.log" 2>&1; then
    echo "with-wine.sh: Wine could not make its prefix:" >&2
    cat "$dir/wineboot.log" >&2
    exit 1
fi
# On the offscreen platform Qt reads its fonts from one folder: the dialog face the Linux tests
# see, DejaVu Sans. The serif face is the program's own.
if [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
    mkdir -p "$dir/fonts"
    for face in /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf; do
        [ -f "$face" ] && ln -s "$face" "$dir/fonts/"
    done
    export QT_QPA_FONTDIR="Z:$(echo "$dir/fonts" | tr / '\\')"
fi
# Wine keeps every variable whose name starts with QT_ from the program; set in the prefix's
# registry they reach it, as variables a Windows user set would.
qt_vars=$(env | grep '^QT_' || true)
if [ -n "$qt_vars" ]; then
    {
        printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Environment]\n'
        while IFS='=' read -r name value; do
            printf '"%s"="%s"\n' "$name" "${value//\\/\\\\}"
        done <<<"$qt_vars"
    } >"$dir/qt.reg"
    wine regedit /S "$(winepath -w "$dir/qt.reg")"
fi
args=("$@")
case "$(basename "$program")" in
    tst_*) args+=(-o "$(winepath -w "$dir/results.txt"),txt") ;;
esac
wine "$program" "${args[@]}"
status=$?
[ -f "$dir/results.txt" ] && cat "$dir/results.txt"
exit $status
