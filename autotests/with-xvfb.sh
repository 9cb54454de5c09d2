#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# with-xvfb.sh [-ac] COMMAND...: runs COMMAND under an X server of its own and stops the server
# afterwards. Xvfb picks a free display itself (-displayfd), so tests started side by side never
# end up sharing one. -ac lets other users (the tests' unprivileged runs) connect.
#
# The keyboard holds the program's Cyrillic mnemonics beside the Latin letters
# (cyrillic.xmodmap), so that xdotool types them with keys that are there instead of remapping a
# spare keycode for a moment while the program runs. -noreset keeps that keymap: by default the
# server resets, and reloads its default keymap, each time its last client disconnects, as
# between two runs of the program.
set -uo pipefail
args=(-screen 0 1280x1024x24 -nolisten tcp -noreset)
if [ "${1:-}" = -ac ]; then
    args+=(-ac)
    shift
fi
dir=$(mktemp -d)
Xvfb -displayfd 3 "${args[@]}" 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
for _ in $(seq 400); do
    [ -s "$dir/display" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "with-xvfb.sh: Xvfb did not start:" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    sleep 0.05
done
[ -s "$dir/display" ] || { echo "with-xvfb.sh: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")"
if ! xmodmap "$(dirname "$0")/cyrillic.xmodmap"; then
    echo "with-xvfb.sh: xmodmap (package x11-xserver-utils) could not load the keymap" >&2
    exit 1
fi
"$@"
