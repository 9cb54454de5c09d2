# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Orca, the real screen reader, on the test's own D-Bus session and accessibility bus
(autotests/with-dbus.sh), speaking to a silent speech server; what it says is read from its
debug log, as autotests/tst_screenreader does."""

import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time

from webpage import wait_until

ORCA_SUPPORT = os.path.join(os.path.dirname(__file__), "..", "orca")
LOCK = os.path.join(tempfile.gettempdir(), "express-test-orca.lock")


class OrcaLock:
    """Orca refuses to start beside another Orca of the same user: copies of the screen reader
    tests take turns, through the lock file tst_screenreader takes (QLockFile's: the holder's
    pid on its first line, a lock whose holder is gone is free)."""

    def __init__(self, timeout=15 * 60):
        deadline = time.monotonic() + timeout
        while True:
            try:
                fd = os.open(LOCK, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
                os.write(fd, f"{os.getpid()}\npython3\n{socket.gethostname()}\n".encode())
                os.close(fd)
                return
            except FileExistsError:
                if self._stale():
                    try:
                        os.remove(LOCK)
                    except FileNotFoundError:
                        pass
                    continue
            if time.monotonic() > deadline:
                raise AssertionError("another copy of a screen reader test kept Orca too long")
            time.sleep(0.5)

    @staticmethod
    def _stale():
        try:
            with open(LOCK) as f:
                pid = int(f.readline())
        except (OSError, ValueError):
            return False
        try:
            os.kill(pid, 0)
            return False
        except ProcessLookupError:
            return True
        except PermissionError:
            return False

    def release(self):
        try:
            os.remove(LOCK)
        except FileNotFoundError:
            pass


class Orca:
    def __init__(self):
        for variable in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            if not os.environ.get(variable):
                raise AssertionError(f"needs {variable}: run under autotests/with-xvfb.sh and "
                                     "autotests/with-dbus.sh")
        if not shutil.which("orca"):
            raise AssertionError("Orca is missing: install the package orca")
        self.lock = OrcaLock()
        self.prefs = tempfile.mkdtemp(prefix="express-web-orca.")
        for name in ("silentspeech.py", "user-settings.conf"):
            shutil.copy(os.path.join(ORCA_SUPPORT, name), self.prefs)
        # Orca buffers its debug file unless it is a terminal. Our end of its side stays open
        # while Orca runs: once the last opener closes it, reading ours fails.
        self.master, self.slave = os.openpty()
        self.text = b""
        self.mutex = threading.Lock()
        self.process = subprocess.Popen(
            ["orca", "--user-prefs", self.prefs, "--debug-file", os.ttyname(self.slave)],
            stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        # Orca logs each step of its start; it is waited for while it keeps logging.
        logged, quiet = -1, time.monotonic()
        while not self.said() and self.process.poll() is None:
            if len(self.text) != logged:
                logged, quiet = len(self.text), time.monotonic()
            if time.monotonic() - quiet > 60:
                self.close()
                raise AssertionError("Orca went a minute without a word or a log line; its "
                                     f"last lines: {self.text[-2000:].decode('utf-8', 'replace')}")
            time.sleep(0.1)
        if self.process.poll() is not None:
            raise AssertionError(f"Orca ended with {self.process.returncode}")

    def _read(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.mutex:
                self.text += chunk

    def said(self):
        """Everything Orca has said so far, one utterance an entry, white space folded."""
        with self.mutex:
            text = self.text.decode("utf-8", "replace")
        out, current = [], None
        for line in text.replace("\r", "").split("\n"):
            if current is not None:
                if not line.startswith(" " * 18):
                    current = None
                    continue
                current += "\n" + line[18:]
            elif "SPEECH OUTPUT: '" in line:
                current = line[line.index("SPEECH OUTPUT: '") + 16:]
            else:
                continue
            for end in ("' {", "'{"):
                if end in current:
                    out.append(" ".join(current[:current.index(end)].split()))
                    current = None
                    break
        return out

    def wait_said(self, text, since=0):
        """Waits until Orca has said, since utterance `since`, something holding `text`;
        returns the number of the utterance after it."""
        wanted = " ".join(text.split()).rstrip(".?! ")

        def found():
            for i, utterance in enumerate(self.said()[since:], since):
                if wanted in utterance:
                    return i + 1
            return None

        try:
            return wait_until(found, timeout=60, what=f"Orca to say «{wanted}»")
        except AssertionError as error:
            raise AssertionError(f"{error}; since then it said: {self.said()[since:]}; before: "
                                 f"{self.said()[max(0, since - 12):since]}") from None

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        os.close(self.slave)
        self.reader.join(10)
        os.close(self.master)
        shutil.rmtree(self.prefs, ignore_errors=True)
        self.lock.release()
