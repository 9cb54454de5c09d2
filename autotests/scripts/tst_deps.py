# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""scripts/deps.sh against a busy package manager: a stand-in for apt-get that finds the lock
held for some tries, then not; one whose lock never comes; one that fails for another reason.
And the message of a download that failed, whole under set -euo pipefail, as the scripts run,
with apt's sources in the one-line form, the deb822 form, both or neither.

python3 tst_deps.py DEPS_SH [unittest options]"""

import os
import subprocess
import sys
import tempfile
import unittest

DEPS = sys.argv.pop(1)

# The stand-in: says apt's words for a held lock on its first LOCKED calls, then THEN_SAYS
# with THEN_EXITS; counts its calls in CALLS.
FAKE_APT = r"""#!/bin/sh
n=$(($(cat "$CALLS" 2>/dev/null || echo 0) + 1))
echo $n > "$CALLS"
if [ $n -le $LOCKED ]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
    exit 100
fi
echo "$THEN_SAYS" >&2
exit $THEN_EXITS
"""


class AptWait(unittest.TestCase):
    def run_apt(self, locked, then_says="", then_exits=0, wait=60):
        folder = tempfile.mkdtemp(prefix="express-deps.")
        self.addCleanup(subprocess.run, ["rm", "-rf", folder])
        fake = os.path.join(folder, "apt-get")
        with open(fake, "w") as f:
            f.write(FAKE_APT)
        os.chmod(fake, 0o755)
        calls = os.path.join(folder, "calls")
        env = {**os.environ, "CALLS": calls, "LOCKED": str(locked), "THEN_SAYS": then_says,
               "THEN_EXITS": str(then_exits), "EXPRESS_APT_WAIT": str(wait)}
        done = subprocess.run(["bash", "-c", f'source "{DEPS}" && express_apt_wait "{fake}" update'],
                              env=env, capture_output=True, text=True, timeout=120)
        with open(calls) as f:
            return done.returncode, int(f.read()), done.stderr

    def test_a_held_lock_is_waited_for(self):
        rc, calls, said = self.run_apt(locked=2)
        self.assertEqual((rc, calls), (0, 3), said)
        self.assertEqual(said.count("Жду"), 1, said)
        self.assertIn("held by process 4242", said)

    def test_a_lock_that_never_comes_fails_clearly(self):
        # However many tries a loaded machine fits into the second.
        rc, calls, said = self.run_apt(locked=1000, wait=1)
        self.assertEqual(rc, 1, said)
        self.assertGreaterEqual(calls, 1)
        self.assertIn("apt занят дольше 1 с", said)
        self.assertIn("held by process 4242", said)

    def test_any_other_failure_is_not_waited_on(self):
        rc, calls, said = self.run_apt(locked=0, then_says="E: Unable to locate package nosuch",
                                       then_exits=100)
        self.assertEqual((rc, calls), (100, 1), said)
        self.assertIn("Unable to locate package nosuch", said)
        self.assertNotIn("Жду", said)


class InstallFailed(unittest.TestCase):
    """express_install_missing under set -euo pipefail, as the scripts run it, where apt-get
    install fails for another reason than a download (a package that does not exist, a
    conflict): apt's own status and words, and nothing of the set-up's left behind."""

    STAND_INS = {
        "dpkg-query": "#!/bin/sh\nexit 1\n",  # nothing is installed
        "sudo": '#!/bin/sh\nexec "$@"\n',
        "apt-get": '#!/bin/sh\ncase " $* " in *" install "*)\n'
                   '    echo "E: Unable to locate package nosuch" >&2; exit 100;; esac\nexit 0\n',
    }

    def test_apts_status_and_words_come_through(self):
        folder = tempfile.mkdtemp(prefix="express-deps.")
        self.addCleanup(subprocess.run, ["rm", "-rf", folder])
        tools, temp = os.path.join(folder, "bin"), os.path.join(folder, "tmp")
        os.mkdir(tools)
        os.mkdir(temp)
        for name, text in self.STAND_INS.items():
            with open(os.path.join(tools, name), "w") as f:
                f.write(text)
            os.chmod(os.path.join(tools, name), 0o755)
        done = subprocess.run(
            ["bash", "-c", f'set -euo pipefail; source "{DEPS}"; EXPRESS_PACKAGES=(); '
             'express_install_missing nosuch; echo "went on"'],
            env={**os.environ, "PATH": tools + os.pathsep + os.environ["PATH"], "TMPDIR": temp},
            capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 100, done.stderr)
        self.assertNotIn("went on", done.stdout)
        self.assertIn("Unable to locate package nosuch", done.stderr)
        self.assertNotIn("Не удалось скачать", done.stderr)
        self.assertEqual(os.listdir(temp), [])


ONE_LINE = "deb http://one.example/debian bookworm main\n# deb http://commented.example/ x y\n" \
           "deb-src [signed-by=/k.gpg] http://one-src.example/debian bookworm main\n"
DEB822 = "Types: deb\nURIs: http://a.example/debian http://b.example/debian\n" \
         "Suites: bookworm\nComponents: main\n"
APT_SAID = "Err:1 http://a.example/debian bookworm InRelease\n" \
           "  Could not connect to a.example:80 (127.0.0.1). - connect (111: Connection refused)\n" \
           "E: Failed to fetch http://a.example/debian/dists/bookworm/InRelease\n"


class FetchFailed(unittest.TestCase):
    def said(self, sources_list, parts):
        folder = tempfile.mkdtemp(prefix="express-deps.")
        self.addCleanup(subprocess.run, ["rm", "-rf", folder])
        os.mkdir(os.path.join(folder, "parts"))
        if sources_list is not None:
            with open(os.path.join(folder, "sources.list"), "w") as f:
                f.write(sources_list)
        for name, text in parts.items():
            with open(os.path.join(folder, "parts", name), "w") as f:
                f.write(text)
        with open(os.path.join(folder, "log"), "w") as f:
            f.write(APT_SAID)
        done = subprocess.run(
            ["bash", "-c", f'set -euo pipefail; source "{DEPS}"; cd "{folder}"; '
             'express_apt_fetch_failed "списки" log sources.list parts; echo "rc=$?"'],
            capture_output=True, text=True, timeout=60)
        return done.returncode, done.stdout, done.stderr

    def test_the_message_is_whole_with_sources_in_either_form(self):
        one = ["http://one.example/debian", "http://one-src.example/debian"]
        deb822 = ["http://a.example/debian", "http://b.example/debian"]
        for form, sources_list, parts, named in (
                ("one-line", ONE_LINE, {}, one),
                ("one-line in parts", None, {"mirror.list": ONE_LINE}, one),
                ("deb822 alone", None, {"debian.sources": DEB822}, deb822),
                ("both", ONE_LINE, {"debian.sources": DEB822}, one + deb822),
                ("neither", None, {}, [])):
            with self.subTest(form=form):
                rc, out, said = self.said(sources_list, parts)
                self.assertEqual((rc, out), (0, "rc=0\n"), said)
                listed = said.split("Источники apt:\n")[1].split("Что сказал apt:")[0]
                self.assertEqual(sorted(listed.split()), sorted(named), said)
                self.assertNotIn("commented.example", said)
                self.assertIn("Connection refused", said)
                self.assertIn("E: Failed to fetch", said)
                self.assertIn("запустите ту же команду ещё раз", said)


if __name__ == "__main__":
    unittest.main(verbosity=2)
