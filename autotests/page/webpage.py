# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The site in a real browser: a copy of it served from 127.0.0.1 on a port of its own, by
scripts/serve-web.py's handler or by Debian's nginx or Apache with the configurations the site
carries; Debian's Chromium, headless, with a profile of its own, driven through chromedriver,
WebKit's MiniBrowser through WebKitWebDriver, or Firefox ESR over WebDriver BiDi (bidi.mjs)."""

import json

import functools
import grp
import os
import pwd
import re
import shutil
import socket
import socketserver
import subprocess
import tempfile
import threading
import time
import types
import warnings

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service

TIMEOUT = 30


def wait_until(condition, timeout=TIMEOUT, what="the condition"):
    """Polls until condition() is truthy and returns its value; fails with `what` on time out."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.05)


def _serve_web():
    """scripts/serve-web.py, the server a user previews the site with, as a module."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                        "serve-web.py")
    module = types.ModuleType("serve_web")
    module.__file__ = path
    with open(path, encoding="utf-8") as f:
        exec(compile(f.read(), path, "exec"), module.__dict__)
    return module


class _Handler(_serve_web().Handler):
    """The site as serve-web.py serves it (its precompressed files, its types and its cache
    headers), with each request noted and the files the test forbids refused."""

    def do_GET(self):
        self.server.requests.append(self.path)
        if self.path.split("?")[0].lstrip("/") in self.server.forbidden:
            self.send_error(403)
            return
        super().do_GET()

    def copyfile(self, source, outputfile):
        """A held file goes out up to each of its stops (fractions of what goes over the wire),
        then nothing more until the test lets it go on."""
        stops = self.server.held.pop(self.path.split("?")[0].lstrip("/"), [])
        size = os.fstat(source.fileno()).st_size
        try:
            for fraction, go_on in stops:
                outputfile.write(source.read(int(fraction * size) - source.tell()))
                outputfile.flush()
                go_on.wait(300)
            super().copyfile(source, outputfile)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the page gave up on it, or the test ended

    def log_message(self, *args):
        pass


class Site:
    """The site's files in a folder of the test's own, served on a free port of 127.0.0.1: by
    serve-web.py's handler, in this process, or where EXPRESS_WEB_SERVER says "nginx", by
    Debian's nginx with the configuration the site carries (Nginx), or where it says "apache",
    by Debian's Apache with the site's .htaccess (Apache). `questions` is the q.txt to
    serve: bytes, None for none, or "forbidden" for a file the server refuses (403)."""

    # What the figures taken behind it name it.
    SERVED_BY = "scripts/serve-web.py's handler"

    @staticmethod
    def chosen():
        """The server EXPRESS_WEB_SERVER names: Site's own, Nginx or Apache."""
        return {"nginx": Nginx, "apache": Apache}.get(os.environ.get("EXPRESS_WEB_SERVER"), Site)

    def __new__(cls, *args, **kwargs):
        return super().__new__(Site.chosen() if cls is Site else cls)

    def __init__(self, source, questions=b"sample"):
        # The site's folder in one of the test's own, where a file outside the site can lie.
        self.home = tempfile.mkdtemp(prefix="express-web-site.")
        self.folder = os.path.join(self.home, "site")
        shutil.copytree(source, self.folder)
        q = os.path.join(self.folder, "q.txt")
        self.forbidden = set()
        self.holds = []
        if questions is None:
            os.remove(q)
        elif questions == "forbidden":
            self.forbidden.add("q.txt")
        elif questions != b"sample":
            with open(q, "wb") as f:
                f.write(questions)
        self.origin = f"http://127.0.0.1:{self.start()}"

    def start(self):
        """Starts the server; returns its port."""
        handler = functools.partial(_Handler, directory=self.folder)
        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
        self.server.daemon_threads = True
        self.server.requests = []
        self.server.forbidden = self.forbidden
        self.server.held = {}
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        return self.server.server_address[1]

    def requests(self):
        """The paths asked for, in order."""
        return list(self.server.requests)

    def hold(self, name, *fractions):
        """The next answer for the file stops at each fraction of it (none: before its first
        byte), each until its event, returned in order, is set: a slow network, stopped where
        the test wants it."""
        stops = [(fraction, threading.Event()) for fraction in fractions or (0,)]
        self.server.held[name] = stops
        self.holds += [go_on for _, go_on in stops]
        return [go_on for _, go_on in stops]

    def close(self):
        for go_on in self.holds:
            go_on.set()
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.home, ignore_errors=True)


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class TestCA:
    """A certificate authority of the test's own (openssl), and a certificate it signed for
    localhost and 127.0.0.1: what a host's own certificate is to its visitors' browsers."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="express-web-ca.")
        self.cert, self.key = self.path("ca.pem"), self.path("ca.key")
        self.server_cert, self.server_key = self.path("localhost.pem"), self.path("localhost.key")
        extensions = self.path("localhost.ext")
        with open(extensions, "w") as f:
            f.write("subjectAltName = DNS:localhost, IP:127.0.0.1\n"
                    "extendedKeyUsage = serverAuth\nbasicConstraints = CA:FALSE\n")
        for command in (
                ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", self.key, "-out",
                 self.cert, "-days", "2", "-subj", "/CN=express-test's test CA",
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign"],
                ["req", "-newkey", "rsa:2048", "-nodes", "-keyout", self.server_key, "-out",
                 self.path("localhost.csr"), "-subj", "/CN=localhost"],
                ["x509", "-req", "-in", self.path("localhost.csr"), "-CA", self.cert, "-CAkey",
                 self.key, "-CAcreateserial", "-out", self.server_cert, "-days", "2",
                 "-extfile", extensions]):
            subprocess.run(["openssl"] + command, check=True, capture_output=True)
        # The servers' workers read the key as the user they run as.
        os.chmod(self.folder, 0o755)
        for name in os.listdir(self.folder):
            os.chmod(self.path(name), 0o644)

    def path(self, name):
        return os.path.join(self.folder, name)

    def close(self):
        shutil.rmtree(self.folder, ignore_errors=True)


_REQUEST = re.compile(r'"[A-Z]+ (\S+) HTTP/[\d.]+"')


class _OwnServer(Site):
    """A server program of the test's own, on a port of its own, with its files, logs and
    process all the test's; a forbidden file is one the server may not read.

    It runs with the configuration Debian installs, copied as it is into the test's folder, the
    site as docs/hosting.md has a host add it, and nothing more: only the places of its logs, its
    process file and its temporary files are the test's. With `tls` (a TestCA), it serves as
    the https set-up of docs/hosting.md has it: on ports 80 and 443 of a network of the test's own
    (autotests/with-netns.sh), http redirected to https, with the CA's certificate for
    localhost; `origin` is then https://localhost."""

    def __init__(self, source, questions=b"sample", tls=None):
        self.tls = tls
        super().__init__(source, questions)
        if tls:
            self.origin = "https://localhost"

    def start(self):
        self.run = tempfile.mkdtemp(prefix=f"express-web-{self.NAME}.")
        # Root's server reads the site as the workers' user, as a host's would.
        os.chmod(self.run, 0o755)
        os.chmod(self.home, 0o755)
        os.chmod(self.folder, 0o755)
        for name in self.forbidden:
            os.chmod(os.path.join(self.folder, name), 0)
        self.root = os.geteuid() == 0 if hasattr(os, "geteuid") else False
        for attempt in range(20):
            port = 80 if self.tls else _free_port()
            command, env = self.command(port)
            self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL,
                                            env={**os.environ, **env})

            def answers():
                if self.process.poll() is not None:
                    return "ended"
                try:
                    for p in (port, 443) if self.tls else (port,):
                        socket.create_connection(("127.0.0.1", p), timeout=1).close()
                    return "up"
                except OSError:
                    return None

            if wait_until(answers, what=f"{self.NAME} to answer") == "up":
                return port
            log = self.error_log()
            if "in use" not in log or self.tls:  # another took the port between: again
                raise AssertionError(f"{self.NAME} did not start: {log}")
        raise AssertionError(f"{self.NAME} found no free port")

    def error_log(self):
        log_file = os.path.join(self.run, "error.log")
        return open(log_file).read() if os.path.exists(log_file) else "(no log)"

    def configuration(self, system):
        """Debian's configuration in /etc/SYSTEM, copied whole into the test's folder."""
        copy = os.path.join(self.run, system)
        if not os.path.isdir(f"/etc/{system}"):
            raise AssertionError(f"/etc/{system} is missing: install the package {system}")
        shutil.copytree(f"/etc/{system}", copy, symlinks=True)
        return copy

    def requests(self):
        """The paths asked for, in order, from the access log (Debian's combined format)."""
        with open(os.path.join(self.run, self.ACCESS_LOG)) as f:
            return [m.group(1) for m in map(_REQUEST.search, f) if m]

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.run, ignore_errors=True)
        shutil.rmtree(self.home, ignore_errors=True)


HOSTING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                       "hosting.md")
_BLOCK = re.compile(r"<!-- the tests run this block as it is, with their own names and paths: "
                    r"(\w+) (\w+) -->\n```\w*\n(.*?)```", re.S)


def hosting_block(server, tls, folder, listen, own_listen):
    """The block docs/hosting.md gives a host for the server, over https with tls (a TestCA),
    as the docs write it but for the host's own names and paths: the test's site folder, the
    name localhost and the CA's certificate. Over plain http it listens where the test says, in
    place of the docs' `listen`; over https it takes ports 80 and 443 of a network of its own."""
    with open(HOSTING, encoding="utf-8") as f:
        blocks = {(s, kind): text for s, kind, text in _BLOCK.findall(f.read())}
    block = blocks.get((server, "https" if tls else "http"))
    if block is None:
        raise AssertionError(f"{HOSTING} has no marked {server} block for "
                             f"{'https' if tls else 'http'}")
    # In order: the certificate's paths name the host too.
    own = [("/var/www/express-test", folder)]
    if tls:
        own += [("/etc/ssl/certs/test.example.org.pem", tls.server_cert),
                ("/etc/ssl/private/test.example.org.key", tls.server_key),
                ("test.example.org", "localhost")]
    else:
        own.append((listen, own_listen))
    for theirs, ours in own:
        if theirs not in block:
            raise AssertionError(f"the docs' {server} block has no {theirs!r} any more")
        block = block.replace(theirs, ours)
    return block


NGINX_BROTLI = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so"


class Nginx(_OwnServer):
    """The site behind Debian's nginx as installed (its nginx.conf, gzip on, the brotli
    module it loads) with the server block docs/hosting.md gives, less Debian's default site, which
    would take port 80."""

    NAME = "nginx"
    SERVED_BY = "Debian's nginx, with the site's nginx-express-test.conf"
    ACCESS_LOG = "access.log"

    def site(self, port):
        """The server blocks docs/hosting.md has a host add to sites-enabled/."""
        return hosting_block("nginx", self.tls, self.folder, "listen 80;",
                             f"listen 127.0.0.1:{port};")

    def command(self, port):
        if not shutil.which("nginx"):
            raise AssertionError("nginx is missing: install the package nginx")
        if not os.path.exists(NGINX_BROTLI):
            raise AssertionError("nginx's brotli_static is missing: install the package "
                                 "libnginx-mod-http-brotli-static")
        etc = self.configuration("nginx")
        os.remove(os.path.join(etc, "sites-enabled", "default"))
        with open(os.path.join(etc, "sites-enabled", "express-test"), "w") as f:
            f.write(self.site(port))
        conf = os.path.join(etc, "nginx.conf")
        with open(conf) as f:
            text = f.read()
        # Its places alone are the test's: the copy, the process file, the logs.
        for debian, own in (("/etc/nginx/", etc + "/"), ("/run/nginx.pid", f"{self.run}/nginx.pid"),
                            ("/var/log/nginx/", self.run + "/")):
            if debian not in text:
                raise AssertionError(f"Debian's nginx.conf has no {debian} any more")
            text = text.replace(debian, own)
        temporary = "".join(f"\n    {kind}_temp_path {self.run}/{kind};"
                            for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
        text = text.replace("http {", "http {" + temporary, 1)
        with open(conf, "w") as f:
            f.write(text)
        return (["nginx", "-c", conf, "-e", os.path.join(self.run, "error.log"), "-g",
                 "daemon off;"], {})


APACHE = "/usr/sbin/apache2"


class Apache(_OwnServer):
    """The site behind Debian's Apache as installed (its apache2.conf, the modules and
    configurations it enables, mod_deflate among them) with what docs/hosting.md has a host add:
    a2enmod rewrite headers (and ssl, for https), and the site's virtual host with
    AllowOverride FileInfo; less Debian's default site."""

    NAME = "apache"
    SERVED_BY = "Debian's Apache, with the site's .htaccess"
    ACCESS_LOG = "other_vhosts_access.log"

    def site(self, port):
        """The virtual hosts docs/hosting.md has a host add to sites-enabled/."""
        return hosting_block("apache", self.tls, self.folder, "<VirtualHost *:80>",
                             f"<VirtualHost *:{port}>")

    def command(self, port):
        if not os.path.exists(APACHE):
            raise AssertionError("Apache is missing: install the package apache2")
        etc = self.configuration("apache2")
        # Debian's a2enmod, on the copy; its notes of what was enabled by whom in a folder of the
        # test's own, not in /var/lib/apache2, where two tests side by side would meet.
        env = {"APACHE_CONFDIR": etc, "APACHE_STATE_DIRECTORY": os.path.join(self.run, "state")}
        modules = ["rewrite", "headers"] + (["ssl"] if self.tls else [])
        enabled = subprocess.run(["a2enmod", "-q"] + modules, env={**os.environ, **env},
                                 capture_output=True, text=True)
        if enabled.returncode != 0:
            raise AssertionError(f"a2enmod {' '.join(modules)}: {enabled.stderr.strip()}")
        os.remove(os.path.join(etc, "sites-enabled", "000-default.conf"))
        with open(os.path.join(etc, "sites-enabled", "express-test.conf"), "w") as f:
            f.write(self.site(port))
        if not self.tls:
            # Debian's ports.conf listens on 80 (and 443): the test's own port in its place.
            with open(os.path.join(etc, "ports.conf"), "w") as f:
                f.write(f"Listen 127.0.0.1:{port}\n")
        # What Debian's envvars says, with the test's places.
        user = "www-data" if self.root else pwd.getpwuid(os.getuid()).pw_name
        env.update(APACHE_RUN_USER=user, APACHE_RUN_GROUP=grp.getgrgid(
            pwd.getpwnam(user).pw_gid).gr_name, APACHE_PID_FILE=f"{self.run}/apache2.pid",
            APACHE_RUN_DIR=self.run, APACHE_LOCK_DIR=self.run, APACHE_LOG_DIR=self.run,
            LANG="C")
        return [APACHE, "-d", etc, "-f", os.path.join(etc, "apache2.conf"), "-DFOREGROUND"], env


PHONE_FONTS = "/usr/share/fonts/truetype/dejavu"


def _phone_fonts(folder):
    """A fontconfig of its own in folder, as an Android phone has its fonts: sans and serif
    faces of its own, here DejaVu's, and no Times New Roman nor any face that stands in for it
    (Debian's configuration makes Liberation Serif one); its cache in folder too."""
    if not os.path.isdir(PHONE_FONTS):
        raise AssertionError(f"{PHONE_FONTS} is missing: install the package fonts-dejavu-core")
    path = os.path.join(folder, "phone-fonts.conf")
    with open(path, "w") as f:
        f.write(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{PHONE_FONTS}</dir>
  <cachedir>{folder}/fontconfig</cachedir>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
</fontconfig>
""")
    return path


class Browser:
    """Chromium with a profile of its own. `phone`: a 390 x 844 touch screen. `shown`: on the
    X server of DISPLAY, where a screen reader can reach it through AT-SPI, not headless.
    `waits_for_load`: whether a command waits for the page's load to end. `trusting`: a TestCA
    the browser trusts besides its own, as a user adds one (in the NSS database of a home of the
    browser's own). `phone_fonts`: the fonts an Android phone has, not this machine's.
    `accessible`: the accessibility tree built, as for a screen reader, which the tests read;
    a browser with no assistive technology running builds none, and spends no time on it.
    `fonts`: the reader's font settings, as Chromium's settings page sets them (its "font size"
    and "minimum font size", in px: {"default": 24, "minimum": 20})."""

    def __init__(self, phone=False, shown=False, waits_for_load=True, trusting=None,
                 phone_fonts=False, accessible=True, fonts=None):
        self.profile = tempfile.mkdtemp(prefix="express-web-profile.")
        env = dict(os.environ)
        if phone_fonts:
            env["FONTCONFIG_FILE"] = _phone_fonts(self.profile)
        if trusting:
            env["HOME"] = os.path.join(self.profile, "home")
            os.makedirs(os.path.join(env["HOME"], ".pki", "nssdb"))
            nssdb = "sql:" + os.path.join(env["HOME"], ".pki", "nssdb")
            for command in (["-N", "--empty-password"],
                            ["-A", "-n", "express-test's test CA", "-t", "C,,", "-i", trusting.cert]):
                subprocess.run(["certutil", "-d", nssdb] + command, check=True,
                               capture_output=True)
        chromium = shutil.which("chromium") or "/usr/bin/chromium"
        driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        for path, package in ((chromium, "chromium"), (driver, "chromium-driver")):
            if not os.path.exists(path):
                raise AssertionError(f"{path} is missing: install the package {package}")
        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        # The machine may have no network: no background requests to be refused.
        for argument in ([] if shown else ["--headless=new"]) + [
                         "--disable-gpu", "--no-first-run", "--disable-features=Translate",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--disable-default-apps", "--disable-extensions",
                         "--window-size=1024,768", f"--user-data-dir={self.profile}"] + (
                         ["--force-renderer-accessibility"] if accessible else []):
            options.add_argument(argument)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium will not start as root without
        if not waits_for_load:
            # Each command goes at once, not after the page's load.
            options.page_load_strategy = "none"
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        if fonts:
            names = {"default": "default_font_size", "minimum": "minimum_font_size"}
            options.add_experimental_option("prefs", {"webkit": {"webprefs": {
                names[name]: size for name, size in fonts.items()}}})
        try:
            self.driver = webdriver.Chrome(service=Service(driver, env=env), options=options)
        except WebDriverException as error:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise AssertionError(f"Chromium did not start: {error.msg}") from error
        self.phone = phone
        if phone:
            self.cdp("Emulation.setDeviceMetricsOverride",
                     width=390, height=844, deviceScaleFactor=3, mobile=True)
            self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        if accessible:
            self.cdp("Accessibility.enable")

    def cdp(self, command, **parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


class WebKit:
    """WebKit, the engine of Safari and of every browser on an iPhone, as Debian's webkit2gtk
    gives it: WebKitWebDriver driving its MiniBrowser, in a session of its own that keeps
    nothing, on the X server of DISPLAY (the test's own)."""

    def __init__(self, width=1024, height=768):
        from selenium.webdriver.webkitgtk.options import Options
        for path, package in ((WEBKIT_DRIVER, "webkit2gtk-driver"),
                              (MINIBROWSER, "libwebkit2gtk-4.1-0")):
            if not os.path.exists(path):
                raise AssertionError(f"{path} is missing: install the package {package}")
        if not os.environ.get("DISPLAY"):
            raise AssertionError("WebKit needs an X server: run under autotests/with-xvfb.sh")
        options = Options()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        try:
            # Debian's Selenium warns of its own WebKit driver's old ways.
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", DeprecationWarning)
                self.driver = webdriver.WebKitGTK(executable_path=WEBKIT_DRIVER, options=options,
                                                  service_log_path=os.devnull)
        except WebDriverException as error:
            raise AssertionError(f"WebKit did not start: {error.msg}") from error
        self.resize(width, height)

    def resize(self, width, height):
        """The viewport to this size, whatever the window's frame takes."""
        self.driver.set_window_size(width, height)
        inner = self.driver.execute_script("return [innerWidth, innerHeight]")
        self.driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])

    def close(self):
        self.driver.quit()


def puppeteer_and_firefox():
    """puppeteer-core's folder (EXPRESS_PUPPETEER), once it and Debian's Firefox are there."""
    puppeteer = os.environ.get("EXPRESS_PUPPETEER", "")
    if not os.path.isdir(puppeteer):
        raise AssertionError(f"puppeteer-core is missing ({puppeteer!r}): scripts/test.sh "
                             "--web installs it from npm")
    if not os.path.exists("/usr/bin/firefox-esr"):
        raise AssertionError("Firefox is missing: install the package firefox-esr")
    return puppeteer


class Firefox:
    """Firefox ESR, shown on the X server of DISPLAY with a profile of its own, driven by
    puppeteer-core over WebDriver BiDi (bidi.mjs): `driver` answers get() and execute_script()
    as Selenium's drivers do, and keys() presses keys by their names ("Tab", "Shift+Tab")."""

    def __init__(self):
        puppeteer = puppeteer_and_firefox()
        if not os.environ.get("DISPLAY"):
            raise AssertionError("Firefox is shown on an X server: run under autotests/with-xvfb.sh")
        self.profile = tempfile.mkdtemp(prefix="express-firefox.")
        self.process = subprocess.Popen(
            ["node", os.path.join(os.path.dirname(os.path.abspath(__file__)), "bidi.mjs"),
             self.profile], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
            env={**os.environ, "EXPRESS_PUPPETEER": puppeteer})
        self.pid = self._reply()
        self.focused = False
        self.driver = types.SimpleNamespace(get=self.get, execute_script=self.execute_script)

    def _do(self, **command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()
        return self._reply()

    def _reply(self):
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError(f"Firefox's driver ended with {self.process.wait()}")
        reply = json.loads(line)
        if "error" in reply:
            raise AssertionError(f"Firefox: {reply['error']}")
        return reply["value"]

    def get(self, url):
        if not self.focused:
            # Firefox opens with the keyboard in the address bar, where a screen reader follows
            # it: the window is given the keyboard, as no window manager here gives it, and
            # F6 takes it to the page, as a reader does. A page that comes next has it.
            windows = wait_until(lambda: subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(self.pid)],
                capture_output=True, text=True).stdout.split(), what="Firefox's window")
            subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], check=True)
            subprocess.run(["xdotool", "key", "F6"], check=True)
            wait_until(lambda: self.execute_script("return document.hasFocus()"),
                       what="Firefox's page to have the keyboard")
            self.focused = True
        self._do(get=url)

    def execute_script(self, script, *args):
        return self._do(script=script, args=list(args))

    def keys(self, *names):
        self._do(keys=list(names))

    def type(self, text):
        self._do(type=text)

    def switch(self, end):
        """The page whose address ends with `end`, driven from now on: a window a page opened."""
        self._do(switch=end)

    def close(self):
        try:
            self.process.stdin.close()
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)
