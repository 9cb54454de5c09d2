# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The site as hosts serve it: serve-web.py's handler, and Debian's nginx and Apache as
installed with what docs/hosting.md has a host add, over http and over https; what goes over
the wire from each; the zip beside the site, and the same site from the same sources.

python3 tst_hosting.py SITE FIXED_TEXTS_JSON TWIPS_JSON SAMPLE_SOURCE SCREENSHOT_DIR
                       [unittest options]"""

import gzip
import hashlib
import http.client
import json
import os
import re
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import unittest
import zipfile

from selenium.webdriver.common.by import By

# The page's tests take the same arguments, and lend the runs over https their steps.
from tst_page import HERE, SITE, PageTest, shipped, text  # noqa: E402
from webpage import Apache, Browser, Nginx, Site, TestCA, wait_until  # noqa: E402


class Hosting(unittest.TestCase):
    """The site as each server serves it: serve-web.py's handler, and Debian's nginx and Apache
    as installed, with what the README has a host add. Every file, asked for as browsers ask,
    comes as itself once decoded as its headers say; what the page loads comes precompressed,
    with its own type; the page and q.txt are asked again on every load at the cost of a round
    trip; every answer carries the site's security headers; and what is not the site's is
    refused."""

    TYPES = {"index.html": "text/html", "menus.js": "text/javascript",
             "express-test.wasm": "application/wasm",
             "q.txt": "text/plain", "express-test.png": "image/png", "serif.woff2": "font/woff2",
             "author.html": "text/html", "try.html": "text/html",
             "qfile-editor.wasm": "application/wasm"}
    # Named by their bytes (the pages and q.txt change in place).
    KEPT = ["menus.js", "express-test.wasm", "express-test.png", "serif.woff2",
            "serif-bold-italic.woff2", "qfile-editor.wasm"]
    # As browsers ask, as an older client asks, and with no word of encodings; each with what
    # the large files then come as.
    ASKED = [({"Accept-Encoding": "gzip, deflate, br, zstd"}, "br"),
             ({"Accept-Encoding": "gzip"}, "gzip"), ({}, None)]
    # The servers that compress text on the way, as Debian installs them with the site's
    # configuration (nginx's gzip with the site's gzip_types; Apache's mod_deflate): q.txt and
    # the licences. The preview server sends them as they are.
    COMPRESSES_TEXT = ("Nginx", "Apache")

    def test_the_zip_beside_the_site_carries_it_whole(self):
        folder = os.path.dirname(os.path.abspath(SITE))
        zips = [name for name in os.listdir(folder) if name.endswith("-web.zip")]
        self.assertEqual(len(zips), 1, zips)
        self.assertFalse([name for name in os.listdir(SITE) if name.endswith(".zip")])
        with zipfile.ZipFile(os.path.join(folder, zips[0])) as z:
            names = sorted(n[2:] if n.startswith("./") else n for n in z.namelist()
                           if not n.endswith("/"))
            self.assertEqual(names, sorted(os.listdir(SITE)))
            for name in z.namelist():
                if not name.endswith("/"):
                    with open(os.path.join(SITE, name), "rb") as f:
                        self.assertEqual(z.read(name), f.read(), name)
            licence = z.read(next(n for n in z.namelist() if n.endswith("LICENSE.txt")))
            notices = z.read(next(n for n in z.namelist()
                                  if n.endswith("THIRD-PARTY-NOTICES.txt"))).decode("utf-8")
        self.assertIn(b"GNU GENERAL PUBLIC LICENSE", licence)
        # Unpacked as a host does, by Info-ZIP's unzip, each file readable by the web server's
        # own user (www-data), and each folder open to it: unzip gives an entry the mode it
        # carries, and one without 0600.
        unpacked = tempfile.mkdtemp(prefix="express-web-unzip.")
        self.addCleanup(shutil.rmtree, unpacked, True)
        subprocess.run(["sh", "-c", 'umask 022 && unzip -q "$0" -d "$1"',
                        os.path.join(folder, zips[0]), unpacked], check=True)
        closed = []
        for top, dirs, files in os.walk(unpacked):
            for name, bits in [(d, 0o005) for d in dirs] + [(f, 0o004) for f in files]:
                mode = os.stat(os.path.join(top, name)).st_mode
                if mode & bits != bits:
                    closed.append(f"{os.path.relpath(os.path.join(top, name), unpacked)} "
                                  f"{oct(mode & 0o777)}")
        self.assertEqual(closed, [])
        # What it carries of others': emscripten's runtime and the libraries it links, and the
        # faces, cut down and renamed, each with its licence.
        for part in ("The Emscripten Authors", "system/lib/libc/musl/*", "LLVM Exceptions",
                     "Permission is hereby granted", "Liberation", "Express Test Serif",
                     "SIL OPEN FONT LICENSE"):
            self.assertIn(part, notices)

    def test_the_preview_server_serves_this_machine_alone(self):
        # scripts/serve-web.py, as scripts/run.sh --web starts it, on a port the system picks,
        # in a copy of the site's folder.
        serve = os.path.join(HERE, "..", "..", "scripts", "serve-web.py")
        home = tempfile.mkdtemp(prefix="express-web-preview.")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        folder = os.path.join(home, "site")
        shutil.copytree(SITE, folder)
        self.add_folder(folder)
        server = subprocess.Popen([sys.executable, serve, folder, "0"], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True)
        self.addCleanup(server.wait)
        self.addCleanup(server.kill)
        said = server.stdout.readline()
        port = re.search(r"http://127\.0\.0\.1:(\d+)/", said)
        self.assertTrue(port, said)
        port = int(port.group(1))
        self.assert_served(f"http://127.0.0.1:{port}", folder, "serve-web.py")
        # Another address of this machine's own loopback network: a server listening on every
        # address, other machines' way in included, would answer there too.
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.2", port), timeout=10).close()

    def test_each_server_serves_as_a_host_should(self):
        for server in (Site, Nginx, Apache):
            with self.subTest(server=server.__name__):
                site = server(SITE)
                self.addCleanup(site.close)
                self.add_folder(site.folder)
                self.assert_served(site.origin, site.folder, server.__name__)

    @staticmethod
    def add_folder(site):
        """A folder in the site, for its address without the slash, and a file beside the site,
        which no address may reach."""
        os.mkdir(os.path.join(site, "more"))
        with open(os.path.join(site, "more", "index.html"), "w") as f:
            f.write("<!doctype html><title>more</title>")
        with open(os.path.join(site, "..", "outside.txt"), "w") as f:
            f.write("outside the site")

    def assert_served(self, origin, folder, server, context=None):
        """Every file of the site, as the server answers for it at origin (http or https,
        whose certificate context trusts); the site's files lie in folder. What goes over the
        wire is printed, a table for each server, and held: the precompressed files as they lie,
        text compressed on the way where the server does it, the rest as it is."""
        def get(path, method="GET", **headers):
            host, _, port = origin.split("://")[1].partition(":")
            if origin.startswith("https:"):
                connection = http.client.HTTPSConnection(host, int(port or 443), timeout=30,
                                                         context=context)
            else:
                connection = http.client.HTTPConnection(host, int(port or 80), timeout=30)
            self.addCleanup(connection.close)
            connection.request(method, path, headers=headers)
            response = connection.getresponse()
            return response, response.read()

        files = sorted(name for name in os.listdir(SITE) if not name.startswith(".")
                       and not name.endswith((".br", ".gz")))
        with open(os.path.join(SITE, ".htaccess"), encoding="utf-8") as f:
            policy = re.search(r'Content-Security-Policy "([^"]+)"', f.read()).group(1)
        self.assertIn("default-src 'none'", policy)
        self.assertIn("frame-ancestors 'self'", policy)
        secure = {"Content-Security-Policy": policy, "X-Content-Type-Options": "nosniff",
                  "Referrer-Policy": "no-referrer", "Cross-Origin-Resource-Policy": "same-origin"}

        def assert_secured(response, what):
            for name, value in secure.items():
                self.assertEqual(response.headers[name], value, f"{what}: {name}")
            # HSTS is the host's to set, over https alone, for at least half a year.
            hsts = response.headers["Strict-Transport-Security"]
            self.assertEqual(bool(hsts), origin.startswith("https:"), what)
            if hsts:
                age = re.fullmatch(r"max-age=(\d+)", hsts)
                self.assertTrue(age and int(age.group(1)) >= 182 * 24 * 3600, f"{what}: {hsts}")

        wire = []
        for name in files + ["/"]:
            with open(os.path.join(SITE, "index.html" if name == "/" else name), "rb") as f:
                whole = f.read()
            precompressed = name == "/" or os.path.exists(os.path.join(SITE, name + ".br"))
            for headers, coding in self.ASKED:
                with self.subTest(file=name, asked=headers.get("Accept-Encoding")):
                    response, body = get(name if name == "/" else "/" + name, **headers)
                    self.assertEqual(response.status, 200)
                    self.assertEqual(decoded(response, body), whole)
                    assert_secured(response, name)
                    # A file's language is the page's, where any is said.
                    self.assertIn(response.headers["Content-Language"], (None, "ru"), name)
                    kind = self.TYPES.get(re.sub(r"\.[0-9a-f]{12}\.", ".", name),
                                          "text/html" if name == "/" else None)
                    if kind:
                        self.assertEqual(response.headers["Content-Type"].split(";")[0], kind)
                    sent = response.headers["Content-Encoding"]
                    if precompressed:
                        self.assertEqual(sent, coding)
                        suffix = {"br": ".br", "gzip": ".gz", None: ""}[coding]
                        self.assertEqual(len(body), os.path.getsize(os.path.join(
                            SITE, ("index.html" if name == "/" else name) + suffix)))
                    elif (response.headers["Content-Type"] or "").startswith("text/plain") \
                            and coding and server in self.COMPRESSES_TEXT:
                        # q.txt is padded with spaces to its records: a fifth of it, or less.
                        self.assertEqual(sent, "gzip", name)
                        self.assertLess(len(body), len(whole) / 2, name)
                    else:
                        self.assertIsNone(sent, name)
                        self.assertEqual(len(body), len(whole), name)
                    wire.append((name, headers.get("Accept-Encoding", "(none)"), sent or "",
                                 len(body)))
                    # Where the answer depends on what the browser accepts, it says so: a
                    # cache between must not give brotli to a browser that asked for none.
                    if precompressed or response.headers["Content-Encoding"]:
                        self.assertIn("accept-encoding",
                                      (response.headers["Vary"] or "").lower())
        print(f"over the wire from {server} at {origin}:", flush=True)
        for row in wire:
            print("  {:<40} {:<26} {:<5} {:>8}".format(*row), flush=True)
        # The page and q.txt are asked for again on every load, at the cost of a round trip;
        # q.txt just now replaced too (Apache then gives it a weak ETag).
        os.utime(os.path.join(folder, "q.txt"))
        for path in ("/", "/q.txt"):
            for headers, _ in self.ASKED:
                with self.subTest(path=path, asked=headers.get("Accept-Encoding")):
                    response, body = get(path, **headers)
                    self.assertEqual(response.status, 200)
                    self.assertEqual(response.headers["Cache-Control"], "no-cache")
                    etag = response.headers["ETag"]
                    self.assertTrue(etag and response.headers["Last-Modified"])
                    again, body = get(path, **headers, **{"If-None-Match": etag})
                    self.assertEqual((again.status, body), (304, b""))
                    assert_secured(again, f"{path} unchanged")
        # What they load is named by its bytes, so the browser keeps it for good.
        for name in self.KEPT:
            with self.subTest(kept=name):
                file = shipped(name)
                with open(os.path.join(SITE, file), "rb") as f:
                    self.assertIn(hashlib.sha256(f.read()).hexdigest()[:12], file)
                for headers, _ in self.ASKED:
                    response, _ = get("/" + file, **headers)
                    self.assertEqual(response.status, 200)
                    self.assertEqual(response.headers["Cache-Control"],
                                     "public, max-age=31536000, immutable")
        # What is not the site's: refused, and nothing from outside it. What reaches the site's
        # folder says so with the site's headers; a path the server refuses before it comes
        # there (Apache's own 404 for an encoded slash) need not.
        for path, statuses, in_site in (("/missing.txt", {404}, True), ("/more", {301}, True),
                                        ("/../outside.txt", {400, 404}, False),
                                        ("/%2e%2e/outside.txt", {400, 404}, False),
                                        ("/..%2foutside.txt", {400, 404}, False)):
            with self.subTest(path=path):
                response, body = get(path)
                self.assertIn(response.status, statuses)
                self.assertNotIn(b"outside the site", body)
                if in_site:
                    assert_secured(response, path)
                if response.status == 301:
                    self.assertTrue(response.headers["Location"].endswith("/more/"),
                                    response.headers["Location"])
        for method in ("POST", "PUT", "DELETE"):
            with self.subTest(method=method):
                response, _ = get("/q.txt", method)
                self.assertIn(response.status, {405, 501})
                assert_secured(response, method)


class Rebuilt(unittest.TestCase):
    """The same site from the same sources, as a host or a distribution comparing two builds
    of one release would check it."""

    def test_the_same_sources_make_the_same_site(self):
        """The site built again from the same sources, in another folder, later, on another
        time zone's clock and with a builder's strict umask, as scripts/test.sh --web builds it:
        every file the same to the byte, the precompressed ones and the zip included."""
        root = os.path.normpath(os.path.join(HERE, "..", ".."))
        home = tempfile.mkdtemp(prefix="express-web-again.")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        copy = os.path.join(home, "express-test")
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others",
                                 "--exclude-standard"], capture_output=True)
        if listed.returncode == 0:
            for name in filter(None, listed.stdout.decode("utf-8").split("\0")):
                if os.path.isfile(os.path.join(root, name)):
                    os.makedirs(os.path.dirname(os.path.join(copy, name)), exist_ok=True)
                    shutil.copy2(os.path.join(root, name), os.path.join(copy, name))
        else:  # sources outside a checkout
            shutil.copytree(root, copy, ignore=shutil.ignore_patterns("build*", ".git"))
        built = subprocess.run(
            ["bash", "-c", 'umask 077 && source "$EXPRESS_ROOT/scripts/web.sh" && '
             'express_web_build "$QFILE"'],
            env={**os.environ, "EXPRESS_ROOT": copy, "QFILE": os.environ["EXPRESS_QFILE"],
                 "TZ": "Pacific/Kiritimati"},
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=500)
        self.assertEqual(built.returncode, 0, built.stderr[-4000:])
        again = os.path.join(copy, "build-web", "site")
        self.assertEqual(sorted(os.listdir(again)), sorted(os.listdir(SITE)))
        pairs = [(os.path.join(SITE, name), os.path.join(again, name)) for name in
                 sorted(os.listdir(SITE))]
        zips = [name for name in os.listdir(os.path.dirname(SITE)) if name.endswith("-web.zip")]
        self.assertEqual(len(zips), 1, zips)
        pairs.append((os.path.join(os.path.dirname(SITE), zips[0]),
                      os.path.join(copy, "build-web", zips[0])))
        differ = []
        for first, second in pairs:
            with open(first, "rb") as f, open(second, "rb") as g:
                if f.read() != g.read():
                    differ.append(os.path.basename(first))
        self.assertEqual(differ, [], "differ between two builds of the same sources")


class Https(PageTest):
    """The site over https behind Debian's nginx and Apache, each as the README sets a host up
    (run under autotests/with-netns.sh, on ports 80 and 443 of a network of the test's own):
    the host's certificate, here from a CA the test makes, http sent on to https, HSTS from the
    host alone. A browser that trusts the CA takes the test whole; one that does not gets its own
    refusal. MDN's HTTP Observatory grades each."""

    TYPES, KEPT, ASKED, COMPRESSES_TEXT = (Hosting.TYPES, Hosting.KEPT, Hosting.ASKED,
                                           Hosting.COMPRESSES_TEXT)
    SERVERS = (Nginx, Apache)

    def setUp(self):
        self.ca = TestCA()
        self.addCleanup(self.ca.close)

    def serve(self, server):
        self.site = server(SITE, tls=self.ca)
        self.addCleanup(self.site.close)
        return self.site

    def test_each_server_over_https(self):
        context = ssl.create_default_context(cafile=self.ca.cert)
        for server in self.SERVERS:
            with self.subTest(server=server.__name__):
                site = self.serve(server)
                Hosting.add_folder(site.folder)
                # Plain http is sent on to the same address over https, and says no more.
                for path in ("/", "/q.txt"):
                    connection = http.client.HTTPConnection("localhost", 80, timeout=30)
                    connection.request("GET", path)
                    response = connection.getresponse()
                    response.read()
                    connection.close()
                    self.assertEqual(response.status, 301, path)
                    self.assertEqual(response.headers["Location"], "https://localhost" + path)
                    self.assertIsNone(response.headers["Strict-Transport-Security"])
                Hosting.assert_served(self, site.origin, site.folder, server.__name__, context)
                site.close()

    def test_a_run_in_a_browser_that_trusts_the_host(self):
        for server in self.SERVERS:
            with self.subTest(server=server.__name__):
                self.serve(server)
                self.browser = Browser(trusting=self.ca)
                self.addCleanup(self.browser.close)
                self.driver = self.browser.driver
                # Asked for as a user types the address: by http, sent on to https.
                self.driver.get("http://localhost/")
                wait_until(lambda: self.driver.execute_script("return !!window.expressTest"),
                           what="the page's script")
                self.wait_state("the program", lambda s: s["ready"])
                self.assertEqual(self.driver.current_url, "https://localhost/")
                self.start_test(self.click)
                verdict = self.answer_all(70, self.answer, lambda: self.click("Frm4-Cmd4"))
                self.assert_verdict(verdict, "Frm6")
                self.assertEqual(self.policy_violations(), [])
                self.browser.close()
                self.site.close()

    def test_a_browser_that_does_not_trust_the_certificate_refuses_it(self):
        self.serve(Nginx)
        self.browser = Browser()
        self.addCleanup(self.browser.close)
        self.driver = self.browser.driver
        self.driver.get("https://localhost/")
        # The browser's own page says why, and nothing of the site's has run.
        self.assertFalse(self.driver.execute_script("return !!window.expressTest"))
        self.assertNotEqual(self.driver.title, text("Frm1", "caption"))
        refused = [e["message"] for e in self.driver.get_log("browser")] + [
            self.driver.find_element(By.TAG_NAME, "body").text]
        self.assertTrue(any("CERT_AUTHORITY_INVALID" in m for m in refused), refused)

    def test_the_observatory_grades_each_server_a_plus(self):
        observatory = os.environ.get("EXPRESS_OBSERVATORY", "")
        if not os.path.isdir(observatory):
            raise AssertionError(f"MDN's HTTP Observatory is missing ({observatory!r}): "
                                 "scripts/test.sh --web installs it from npm")
        for server in self.SERVERS:
            with self.subTest(server=server.__name__):
                self.serve(server)
                result = subprocess.run(
                    ["node", os.path.join(observatory, "src", "scan.js"), "localhost"],
                    env={**os.environ, "NODE_EXTRA_CA_CERTS": self.ca.cert},
                    capture_output=True, text=True, timeout=300)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                scan = json.loads(result.stdout)
                failed = {name: test["result"] for name, test in scan["tests"].items()
                          if not test["pass"]}
                print(f"{server.__name__}: {scan['scan']['grade']}, {scan['scan']['score']}; "
                      + ", ".join(f"{name} {test['result']} ({test['scoreModifier']:+d})"
                                  for name, test in scan["tests"].items()), flush=True)
                self.assertEqual(scan["scan"]["grade"], "A+", failed)
                self.assertGreaterEqual(scan["scan"]["score"], 135, failed)
                self.assertEqual(failed, {})
                self.site.close()


def decoded(response, body):
    """The body as its Content-Encoding says: brotli or gzip, each in the order given."""
    codings = [c.strip() for c in (response.headers["Content-Encoding"] or "").split(",")
               if c.strip()]
    for coding in reversed(codings):
        if coding == "br":
            body = subprocess.run(["brotli", "-d", "-c"], input=body, capture_output=True,
                                  check=True).stdout
        elif coding == "gzip":
            body = gzip.decompress(body)
        else:
            raise AssertionError(f"an encoding no browser here takes: {coding}")
    return body


if __name__ == "__main__":
    unittest.main()
