#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""What a pass leaves running: every test of the pass carries EXPRESS_PASS=MARK in its
environment, and so does every process it starts, whatever starts it in turn (a browser's
autolaunched bus, a server, a screen reader). Before the pass, those already running are noted
in LIST; after it, any other still running once a short while has passed is named, and fails.

processes.py before MARK LIST
processes.py after MARK LIST"""

import os
import sys
import time

# What a process that has been told to end may take to be gone.
SETTLE_S = 15


def parent(pid):
    with open(f"/proc/{pid}/stat", "rb") as f:
        return int(f.read().rsplit(b")", 1)[1].split()[1])


def marked(mark):
    """The processes whose environment holds EXPRESS_PASS=MARK and that no test still runs: pid,
    and command line. A process under a test that is still running (another ctest of the same
    build, side by side) has, above its marked parents, the runner that started that test; one
    left behind has been handed to the system's first process."""
    wanted = f"EXPRESS_PASS={mark}".encode()
    found, parents = {}, {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if wanted not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                found[int(pid)] = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
            parents[int(pid)] = parent(pid)
        except OSError:
            continue  # gone meanwhile, or another user's: not the pass's
    left = {}
    for pid, command in found.items():
        top = pid
        while parents.get(top) in found:
            top = parents[top]
        if parents.get(top) in (0, 1):
            left[pid] = command
    return left


def main():
    what, mark, listing = sys.argv[1:4]
    mine = {os.getpid(), os.getppid()}
    if what == "before":
        with open(listing, "w", encoding="utf-8") as f:
            f.writelines(f"{pid}\n" for pid in marked(mark) if pid not in mine)
        return 0
    with open(listing, encoding="utf-8") as f:
        before = {int(line) for line in f if line.strip()}
    deadline = time.monotonic() + SETTLE_S
    while True:
        left = {pid: command for pid, command in marked(mark).items()
                if pid not in mine and pid not in before}
        if not left or time.monotonic() > deadline:
            break
        time.sleep(0.2)
    for pid, command in sorted(left.items()):
        print(f"left running by the pass: {pid} {command}", file=sys.stderr)
    print(f"{len(left)} processes left running by the pass")
    return 1 if left else 0


if __name__ == "__main__":
    sys.exit(main())
