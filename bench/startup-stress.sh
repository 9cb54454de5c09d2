#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Start-up stress check, not part of the suite: N starts of the program (default 300), BATCH at
# a time (default: the number of cores), each on an X server of its own as the tests start it.
# Counts the starts that show no window within a few seconds, prints the stacks of every thread
# of each such program (gdb), and exits non-zero if there was any.
#   bench/startup-stress.sh [N] [BATCH]
set -uo pipefail
EXPRESS_ROOT=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-300}
batch=${2:-$(nproc)}
bound=${EXPRESS_STRESS_SECONDS:-5}

if [ "${1:-}" = --one ]; then
    # One start, on the X server with-xvfb.sh made for it.
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -m 700 "$work/runtime"
    cp "$EXPRESS_ROOT/build/data/q.txt" "$work/"
    cd "$work" || exit 1
    XDG_RUNTIME_DIR="$work/runtime" "$EXPRESS_ROOT/build/app/express-test" 2>"$work/stderr" &
    pid=$!
    for _ in $(seq $((bound * 50))); do
        if [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ]; then
            kill "$pid"; wait "$pid" 2>/dev/null
            echo shown
            exit 0
        fi
        kill -0 "$pid" 2>/dev/null || { echo "ended: $(cat "$work/stderr")"; exit 1; }
        sleep 0.02
    done
    echo "no window within ${bound} s; stacks:"
    gdb -p "$pid" -batch -ex "thread apply all bt 30" 2>/dev/null | grep -E '^(#|Thread)'
    kill -9 "$pid"; wait "$pid" 2>/dev/null
    exit 1
fi

source "$EXPRESS_ROOT/scripts/deps.sh"
express_install_missing gdb
express_build "$EXPRESS_ROOT/build" >/dev/null

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
started=$(date +%s)
for ((i = 1; i <= n; i++)); do
    "$EXPRESS_ROOT/autotests/with-xvfb.sh" "$0" --one >"$results/$i" 2>&1 &
    if ((i % batch == 0)); then wait; fi
done
wait
shown=$(grep -lx shown "$results"/* | wc -l)
failed=$((n - shown))
for f in "$results"/*; do
    grep -qx shown "$f" || { echo "--- start $(basename "$f"):"; cat "$f"; }
done
echo "starts: $n, batches of $batch, no window within ${bound} s: $failed," \
     "$(($(date +%s) - started)) s in all"
[ "$failed" -eq 0 ]
