# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Orca, the real screen reader, on the test's own D-Bus session and accessibility bus
(autotests/with-dbus.sh), speaking to a silent speech server; what it says is read from its
debug log, as autotests/tst_screenreader does."""

import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

from webpage import wait_until

ORCA_SUPPORT = os.path.join(os.path.dirname(__file__), "..", "orca")
class Orca:
    def __init__(self, keep=None):
        """`keep`: where Orca's whole debug log is written as it closes, whether the test
        passed or not, to be read beside the test's screenshots."""
        self.keep = keep
        for variable in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            if not os.environ.get(variable):
                raise AssertionError(f"needs {variable}: run under autotests/with-xvfb.sh and "
                                     "autotests/with-dbus.sh")
        if not shutil.which("orca"):
            raise AssertionError("Orca is missing: install the package orca")
        self.prefs = tempfile.mkdtemp(prefix="express-web-orca.")
        for name in ("silentspeech.py", "user-settings.conf"):
            shutil.copy(os.path.join(ORCA_SUPPORT, name), self.prefs)
        # Orca buffers its debug file unless it is a terminal. Our end of its side stays open
        # while Orca runs: once the last opener closes it, reading ours fails.
        self.master, self.slave = os.openpty()
        self.text = b""
        self.mutex = threading.Lock()
        # In a process namespace of its own, where it sees no other Orca and none sees it.
        self.process = subprocess.Popen(
            [os.path.join(ORCA_SUPPORT, "alone.sh"), "--user-prefs", self.prefs, "--debug-file", os.ttyname(self.slave)],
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

    def logged(self):
        """How far Orca's log has come: a place to look from with wait_focus."""
        with self.mutex:
            return len(self.text)

    def wait_focus(self, name, since):
        """Waits until Orca, since log place `since`, has handled an event with its focus on
        an object named `name`, whether it said so or not."""
        wanted = re.compile(r"locusOfFocus: \[[^]|]*\| " + re.escape(name) + r"\]")

        def found():
            with self.mutex:
                return wanted.search(self.text[since:].decode("utf-8", "replace"))

        try:
            wait_until(found, timeout=60, what=f"Orca's focus on «{name}»")
        except AssertionError as error:
            with self.mutex:
                focus = re.findall(r"locusOfFocus: \[[^]]*\]",
                                   self.text[since:].decode("utf-8", "replace"))[-3:]
            raise AssertionError(f"{error}; its focus since then: {focus}; it last said: "
                                 f"{self.said()[-6:]}") from None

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
        # Orca's namespace, and Orca in it, ends with the unshare of alone.sh.
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.keep:
            os.makedirs(os.path.dirname(self.keep), exist_ok=True)
            with self.mutex, open(self.keep, "wb") as f:
                f.write(self.text)
        os.close(self.slave)
        self.reader.join(10)
        os.close(self.master)
        shutil.rmtree(self.prefs, ignore_errors=True)
