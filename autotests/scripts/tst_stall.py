# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The set-up's downloads against a mirror that accepts connections and never answers: Debian's
mirror for the Windows pass's Qt source (scripts/static-qt.sh), the npm registry for the web
pass's tools (scripts/npm.sh). Each runs in a network and a mount namespace of its own, where
the mirror's name points at a server of the test's that holds every connection it accepts,
with caches of the test's own and empty; each must give up within its bound, and say what it
could not fetch, from where, and how to try again.

python3 tst_stall.py SCRIPTS_DIR [unittest options]"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

SCRIPTS = os.path.abspath(sys.argv.pop(1))

# Holds every connection it accepts on ports 80 and 443, and never answers: a mirror whose
# server has hung, or a network that drops whatever comes back.
SILENT = r"""
import selectors, socket, sys
waiting = selectors.DefaultSelector()
for port in (80, 443):
    s = socket.create_server(("127.0.0.1", port), reuse_port=False)
    waiting.register(s, selectors.EVENT_READ)
print("listening", flush=True)
held = []
while True:
    for key, _ in waiting.select():
        held.append(key.fileobj.accept()[0])
"""

# In the namespaces: the loopback up, the hosts file the test's, the silent server, the step.
INSIDE = r"""
set -e
ip link set lo up
mount --bind "$HOSTS" /etc/hosts
# Its first line once it listens; anything else, or nothing, is its failure to.
exec 3< <(python3 -c "$SILENT" 2>&1)
silent=$!
read -r said <&3 || true
[ "$said" = listening ] || { echo "$said" >&2; cat <&3 >&2; exit 99; }
set +e
bash -c "$STEP"
rc=$?
kill $silent
exit $rc
"""


def host_of(address):
    return urllib.parse.urlsplit(address.strip()).hostname


class Stalled:
    """A bash step run with the mirror's hosts silent, in namespaces of its own, started at
    once so that the steps wait side by side."""

    def __init__(self, hosts, step, env=None):
        self.work = tempfile.mkdtemp(prefix="express-stall.")
        hosts_file = os.path.join(self.work, "hosts")
        with open(hosts_file, "w") as f:
            f.write("127.0.0.1 localhost\n::1 localhost\n")
            f.write("".join(f"127.0.0.1 {host}\n" for host in sorted(hosts)))
        own = [] if os.geteuid() == 0 else ["--map-root-user"]
        self.started = time.monotonic()
        self.process = subprocess.Popen(
            ["unshare", "--net", "--mount", *own, "--", "bash", "-c", INSIDE],
            env={**os.environ, "HOSTS": hosts_file, "SILENT": SILENT,
                 "STEP": step, "EXPRESS_SCRIPTS": SCRIPTS, **(env or {})},
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, start_new_session=True)
        # Its end is noted as it comes, whichever step the test looks at first.
        self.said, self.ended = "", None
        self.waiting = threading.Thread(target=self.wait, daemon=True)
        self.waiting.start()

    def stop(self):
        """Ends it and all it started, which share its session."""
        if self.ended is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.waiting.join()

    def wait(self):
        self.said = self.process.communicate()[0]
        self.ended = time.monotonic()

    def result(self, test, bound):
        """Its status, its words and the seconds it took. It must end within bound seconds:
        it is given a minute more before it is called hung."""
        self.waiting.join(max(1, bound + 60 - (time.monotonic() - self.started)))
        subprocess.run(["rm", "-rf", self.work])
        if self.ended is None:
            self.stop()
            test.fail(f"still waiting after {bound + 60} s: {self.said[-2000:]}")
        took, said = self.ended - self.started, self.said
        print(f"gave up after {took:.0f} s (bound {bound} s); said:\n{said}", flush=True)
        test.assertNotEqual(self.process.returncode, 99, said)
        return self.process.returncode, said, took


class StalledMirror(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cache = tempfile.mkdtemp(prefix="express-stall-cache.")
        cls.version = subprocess.run(
            ["dpkg-query", "-W", "-f=${Version}", "qt6-base-dev-tools"],
            capture_output=True, text=True, check=True).stdout
        listed = subprocess.run(["bash", "-c", f'source "{SCRIPTS}/deps.sh" && '
                                 "express_apt_sources"], capture_output=True, text=True)
        cls.sources = [line for line in listed.stdout.splitlines() if line.strip()]
        cls.registry = subprocess.run(["npm", "config", "get", "registry"], capture_output=True,
                                      text=True, check=True).stdout.strip()
        # As the Windows pass fetches Qt's source, into a cache of the test's own that holds
        # nothing; as the web pass installs axe-core, with npm's own cache the test's too.
        cls.qt = Stalled(
            {host_of(s) for s in cls.sources},
            'source "$EXPRESS_SCRIPTS/deps.sh" && source "$EXPRESS_SCRIPTS/static-qt.sh" && '
            'mkdir -p "$EXPRESS_QT_CACHE/src" && '
            f'express_qt_fetch_source "{cls.version}" "$EXPRESS_QT_CACHE/src"',
            {"EXPRESS_QT_CACHE": os.path.join(cls.cache, "qt")})
        # As a fresh machine meets it first: a package missing, and the system's own sources,
        # in whatever form it has them (only deb822 in Debian's container images), under the
        # scripts' own set -euo pipefail; apt's lists and cache the test's own, and empty.
        cls.install = Stalled(
            {host_of(s) for s in cls.sources},
            'set -euo pipefail; mount -t tmpfs tmpfs /var/lib/apt/lists; '
            'mount -t tmpfs tmpfs /var/cache/apt; source "$EXPRESS_SCRIPTS/deps.sh"; '
            'express_install_missing express-test-no-such-package')
        cls.npm = Stalled(
            {host_of(cls.registry)},
            'source "$EXPRESS_SCRIPTS/deps.sh" && source "$EXPRESS_SCRIPTS/npm.sh" && '
            'express_npm_tool axe-core "$EXPRESS_AXE_VERSION"',
            {"EXPRESS_NPM_CACHE": os.path.join(cls.cache, "tools"),
             "npm_config_cache": os.path.join(cls.cache, "npm")})

    @classmethod
    def tearDownClass(cls):
        for step in (cls.qt, cls.install, cls.npm):
            step.stop()
        subprocess.run(["rm", "-rf", cls.cache])

    def test_the_qt_source_fetch_gives_up_and_says_why(self):
        self.assertTrue(self.sources)
        # Three lists, one after another, each tried three times at 30 s a try.
        rc, said, took = self.qt.result(self, bound=300)
        self.assertNotEqual(rc, 0, said)
        self.assertLess(took, 300, said)
        self.assertIn(f"исходники Qt (пакет-источник qt6-base {self.version}", said)
        for source in self.sources:
            self.assertIn(source, said)
        self.assertIn("запустите ту же команду ещё раз", said)
        self.assertFalse(os.listdir(os.path.join(self.cache, "qt", "src")))

    def test_a_missing_package_on_a_fresh_machine_gives_up_and_says_why(self):
        rc, said, took = self.install.result(self, bound=300)
        # apt's own status, not the shell's for a step of the message that failed.
        self.assertEqual(rc, 100, said)
        self.assertLess(took, 300, said)
        self.assertIn("Не удалось скачать списки пакетов (apt-get update)", said)
        message = said.split("Источники apt:\n")[-1]
        for source in self.sources:
            self.assertIn(source, message.split("Что сказал apt:")[0])
        self.assertRegex(message.split("Что сказал apt:")[1], r"(E|W|Err):")
        self.assertIn("запустите ту же команду ещё раз", message)

    def test_a_tool_from_npm_gives_up_and_says_why(self):
        # The whole install's bound, and a little for npm to end once told to.
        rc, said, took = self.npm.result(self, bound=300 + 30)
        self.assertNotEqual(rc, 0, said)
        self.assertLess(took, 300 + 30, said)
        self.assertRegex(said, rf"axe-core@[\d.]+ из реестра npm \({re.escape(self.registry)}\)")
        self.assertIn("запустите ту же команду ещё раз", said)
        self.assertFalse(os.path.exists(os.path.join(self.cache, "tools", "axe-core")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
