# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The site in a real browser: a copy of it served from 127.0.0.1 on a port of its own, by
scripts/serve-web.py's handler or by Debian's nginx or Apache with the configurations the site
carries; Debian's Chromium, headless, with a profile of its own, driven through chromedriver,
or WebKit's MiniBrowser through WebKitWebDriver."""

import functools
import os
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

    def __new__(cls, *args, **kwargs):
        if cls is Site:
            server = {"nginx": Nginx, "apache": Apache}.get(os.environ.get("EXPRESS_WEB_SERVER"))
            if server:
                return super().__new__(server)
        return super().__new__(cls)

    def __init__(self, source, questions=b"sample"):
        self.folder = tempfile.mkdtemp(prefix="express-web-site.")
        shutil.copytree(source, self.folder, dirs_exist_ok=True)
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
        shutil.rmtree(self.folder, ignore_errors=True)


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class _OwnServer(Site):
    """A server program of the test's own, on a port of its own, with its files, logs and
    process all the test's; a forbidden file is one the server may not read."""

    def start(self):
        self.run = tempfile.mkdtemp(prefix=f"express-web-{self.NAME}.")
        # Root's server reads the site as nobody, as a host's workers would.
        os.chmod(self.folder, 0o755)
        for name in self.forbidden:
            os.chmod(os.path.join(self.folder, name), 0)
        self.root = os.geteuid() == 0 if hasattr(os, "geteuid") else False
        for attempt in range(20):
            port = _free_port()
            self.process = subprocess.Popen(self.command(port), stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)

            def answers():
                if self.process.poll() is not None:
                    return "ended"
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                    return "up"
                except OSError:
                    return None

            if wait_until(answers, what=f"{self.NAME} to answer") == "up":
                return port
            log_file = os.path.join(self.run, "error.log")
            log = open(log_file).read() if os.path.exists(log_file) else "(no log)"
            if "in use" not in log:  # another took the port between: again
                raise AssertionError(f"{self.NAME} did not start: {log}")
        raise AssertionError(f"{self.NAME} found no free port")

    def requests(self):
        with open(os.path.join(self.run, "access.log")) as f:
            return [line.strip() for line in f if line.strip()]

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.run, ignore_errors=True)
        shutil.rmtree(self.folder, ignore_errors=True)


NGINX_BROTLI = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so"


class Nginx(_OwnServer):
    """The site behind Debian's nginx, as a host would serve it: the site's own
    nginx-express-test.conf in a server of the test's own."""

    NAME = "nginx"

    def command(self, port):
        if not shutil.which("nginx"):
            raise AssertionError("nginx is missing: install the package nginx")
        if not os.path.exists(NGINX_BROTLI):
            raise AssertionError("nginx's brotli_static is missing: install the package "
                                 "libnginx-mod-http-brotli-static")
        conf = os.path.join(self.run, "nginx.conf")
        with open(conf, "w") as f:
            f.write(f"""
load_module {NGINX_BROTLI};
daemon off;
worker_processes 1;
pid {self.run}/nginx.pid;
error_log {self.run}/error.log;
{"user nobody nogroup;" if self.root else ""}
events {{}}
http {{
    log_format paths $request_uri;
    access_log {self.run}/access.log paths;
    client_body_temp_path {self.run}/body;
    proxy_temp_path {self.run}/proxy;
    fastcgi_temp_path {self.run}/fastcgi;
    uwsgi_temp_path {self.run}/uwsgi;
    scgi_temp_path {self.run}/scgi;
    server {{
        listen 127.0.0.1:{port};
        root {self.folder};
        include {self.folder}/nginx-express-test.conf;
    }}
}}
""")
        return ["nginx", "-p", self.run, "-c", conf, "-e", os.path.join(self.run, "error.log")]


APACHE = "/usr/sbin/apache2"
APACHE_MODULES = "/usr/lib/apache2/modules"


class Apache(_OwnServer):
    """The site behind Debian's Apache as its README sets a host up: mod_rewrite and
    mod_headers enabled, AllowOverride FileInfo for the site's folder, and the rest as Debian's
    apache2 has it (mod_dir's index.html, mod_mime's types), with the .htaccess the site
    carries."""

    NAME = "apache"

    def command(self, port):
        if not os.path.exists(APACHE):
            raise AssertionError("Apache is missing: install the package apache2")
        modules = ["mpm_event", "authz_core", "mime", "dir", "rewrite", "headers", "env"]
        conf = os.path.join(self.run, "apache.conf")
        with open(conf, "w") as f:
            f.write("".join(f"LoadModule {m}_module {APACHE_MODULES}/mod_{m}.so\n"
                            for m in modules))
            f.write(f"""
ServerName 127.0.0.1
Listen 127.0.0.1:{port}
DefaultRuntimeDir {self.run}
PidFile {self.run}/apache.pid
Mutex file:{self.run} default
ErrorLog {self.run}/error.log
LogFormat "%U%q" paths
CustomLog {self.run}/access.log paths
{"User nobody" if self.root else ""}
{"Group nogroup" if self.root else ""}
TypesConfig /etc/mime.types
DirectoryIndex index.html
DocumentRoot {self.folder}
<Directory />
    AllowOverride None
    Require all denied
</Directory>
<Directory {self.folder}>
    AllowOverride FileInfo
    Require all granted
</Directory>
""")
        return [APACHE, "-f", conf, "-DFOREGROUND"]


class Browser:
    """Chromium with a profile of its own. `phone`: a 390 x 844 touch screen. `shown`: on the
    X server of DISPLAY, where a screen reader can reach it through AT-SPI, not headless.
    `waits_for_load`: whether a command waits for the page's load to end."""

    def __init__(self, phone=False, shown=False, waits_for_load=True):
        self.profile = tempfile.mkdtemp(prefix="express-web-profile.")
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
                         "--force-renderer-accessibility", "--window-size=1024,768",
                         f"--user-data-dir={self.profile}"]:
            options.add_argument(argument)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium will not start as root without
        if not waits_for_load:
            # Each command goes at once, not after the page's load.
            options.page_load_strategy = "none"
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
        try:
            self.driver = webdriver.Chrome(service=Service(driver), options=options)
        except WebDriverException as error:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise AssertionError(f"Chromium did not start: {error.msg}") from error
        self.phone = phone
        if phone:
            self.cdp("Emulation.setDeviceMetricsOverride",
                     width=390, height=844, deviceScaleFactor=3, mobile=True)
            self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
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
