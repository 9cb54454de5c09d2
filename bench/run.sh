#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds in Release and prints the program's figures beside its floors, each as a ratio:
# start-up and peak memory against a bare Qt label, a bare Xlib window and the start window in
# Tk; one question read against its system-call floor; Ok to the next question drawn; CPU used
# while idle. Figures only: nothing here passes or fails.
#   bench/run.sh [RUNS]     RUNS start-ups of each program (default 15); the start-up ratio to
#                           bare Qt comes from pairs of the two taken in turn, as many as it
#                           needs to settle
set -euo pipefail
EXPRESS_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EXPRESS_ROOT/scripts/deps.sh"
runs=${1:-15}

build="$EXPRESS_ROOT/build-bench"
if [ -z "${EXPRESS_BENCH_SERVER:-}" ]; then
    express_install_missing libbenchmark-dev libxtst-dev python3-tk
    express_build "$build" -DCMAKE_BUILD_TYPE=Release -DEXPRESS_BENCH=ON -DBUILD_TESTING=OFF \
        >/dev/null
    # The rest on an X server of our own, with nothing else on it to map windows.
    EXPRESS_BENCH_SERVER=1 exec "$EXPRESS_ROOT/autotests/with-xvfb.sh" "$0" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$build/data/q.txt" "$work/"

measure="$build/bench/measure"
value() { awk -v k="$1" '$1 == k { print $2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

declare -A startup rss command_of
while read -r name command; do
    command_of[$name]=$command
    out=$("$measure" startup "$runs" "$work" -- $command)
    startup[$name]=$(value startup_ms_median <<<"$out")
    rss[$name]=$(value rss_kib_median <<<"$out")
done <<EOF_PROGRAMS
express-test $build/app/express-test
bare-qt $build/bench/bare_qt
bare-xlib $build/bench/bare_xlib
tk python3 $EXPRESS_ROOT/bench/bare_tk.py
EOF_PROGRAMS

echo "Machine: $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo),"\
     "$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo); Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo 6)"
echo
echo "Start-up, launch to the first window mapped (median of $runs), and peak RSS (VmHWM):"
printf '  %-13s %10s %9s %12s %9s\n' program ms "÷ bare Qt" "RSS KiB" "÷ bare Qt"
for name in express-test bare-qt bare-xlib tk; do
    printf '  %-13s %10s %9s %12s %9s\n' "$name" "${startup[$name]}" \
        "$(ratio "${startup[$name]}" "${startup[bare-qt]}")" "${rss[$name]}" \
        "$(ratio "${rss[$name]}" "${rss[bare-qt]}")"
done
pairs=$("$measure" pairs 300 "$work" -- "$build/app/express-test" -- "$build/bench/bare_qt")
printf '  start-up ÷ bare Qt, in pairs taken in turn: median %s (middle half %s to %s) of %s pairs%s\n' \
    "$(value ratio_median <<<"$pairs")" "$(value ratio_q1 <<<"$pairs")" \
    "$(value ratio_q3 <<<"$pairs")" "$(value pairs <<<"$pairs")" \
    "$([ "$(value settled <<<"$pairs")" = yes ] || echo ', not settled')"
echo "  targets: start-up ≤ 1.15 × bare Qt, peak memory ≤ 1.10 × bare Qt"

echo
echo "One question read (open, read a record, decode, close), Google Benchmark:"
csv=$("$build/bench/bench_vopros" --benchmark_format=csv --benchmark_repetitions=5 \
      --benchmark_report_aggregates_only=true 2>/dev/null)
vopros=$(awk -F, '$1 ~ /^"vopros_median"/ { print $4 }' <<<"$csv")
floor=$(awk -F, '$1 ~ /^"syscallFloor_median"/ { print $4 }' <<<"$csv")
printf '  vopros %.0f ns, system-call floor (open, pread, close) %.0f ns: %s × (target ≤ 1.5)\n' \
    "$vopros" "$floor" "$(ratio "$vopros" "$floor")"

echo
echo "A scripted run of twenty questions, Ok to the next question drawn:"
out=$("$measure" run "$work" -- "$build/app/express-test")
printf '  median %s ms, worst %s ms\n' "$(value next_question_ms_median <<<"$out")" \
    "$(value next_question_ms_worst <<<"$out")"

echo
echo "CPU used while the start window waits, 10 s (clock ticks of $(getconf CLK_TCK) Hz):"
for name in express-test bare-qt; do
    printf '  %-13s %s ticks\n' "$name" \
        "$("$measure" idle 10 "$work" -- ${command_of[$name]} | value idle_ticks)"
done
echo "  target: 0 ticks"
