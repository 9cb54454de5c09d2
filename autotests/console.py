#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# console.py COMMAND...: runs COMMAND on a pseudo terminal 200 columns wide, as in a terminal
# window, and prints what the terminal was given to show: the text, without the control
# sequences that move its cursor and with plain line ends. Exits with the command's status.
import os
import pty
import re
import struct
import sys
import termios
import fcntl


def main():
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp(sys.argv[1], sys.argv[1:])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 200, 0, 0))
    shown = b""
    while True:
        try:
            chunk = os.read(fd, 65536)
        except OSError:  # the other side is closed: the command has ended
            break
        if not chunk:
            break
        shown += chunk
    _, status = os.waitpid(pid, 0)
    shown = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07", b"", shown)
    shown = shown.replace(b"\r", b"")
    sys.stdout.buffer.write(shown)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
