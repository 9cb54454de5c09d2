# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The web build (scripts/test.sh --web) in Debian's Chromium: whole runs by mouse, by keys
and by touch on a phone-sized screen, About, Exit, a missing, an empty and an unreadable
question file, what screen readers are given, and that nothing leaves the page.

python3 tst_web.py SITE FIXED_TEXTS_JSON SAMPLE_SOURCE SCREENSHOT_DIR [unittest options]"""

import gzip
import http.client
import os
import re
import shutil
import socket
import subprocess
import sys
import time
import unittest
import zipfile

from selenium.webdriver.common.by import By

from webpage import Browser, Nginx, Page, Site, wait_until

# The table of fixed texts, shared with the other tests written in Python.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import fixedtexts  # noqa: E402
from fixedtexts import shown, text, texts  # noqa: E402

SITE, FIXED, SAMPLE, SCREENSHOTS = sys.argv[1:5]
del sys.argv[1:5]

fixedtexts.load(FIXED)
with open(SAMPLE, encoding="utf-8") as f:
    QUESTIONS = [line.rstrip("\n") for line in f if line.strip()]


def menu(item):
    return item.replace("&", "")


def answers_for(total):
    """Twenty scores of 0..5 adding up to total: fives, then what is left, then zeros."""
    scores = []
    for _ in range(20):
        s = min(5, total)
        scores.append(s)
        total -= s
    return scores


# The total, the verdict window it brings, and that window's caption.
VERDICTS = [(10, "Frm8"), (40, "Frm5"), (60, "Frm6"), (90, "Frm7")]
START, TEST, ABOUT = (text(w, "caption") for w in ("Frm1", "Frm4", "Frm2"))
ANSWERS = texts("Frm4", "answer")
EXIT, OK = texts("Frm4", "button")


class WebTest(unittest.TestCase):
    """Each test has a server, a port and a browser profile of its own."""

    questions = b"sample"
    phone = False

    def setUp(self):
        self.site = Site(SITE, self.questions)
        self.addCleanup(self.site.close)
        self.browser = Browser(phone=self.phone)
        self.addCleanup(self.browser.close)
        # Run before the browser closes: whatever the test did, the page's policy refused
        # nothing the program or its page needed.
        self.addCleanup(lambda: self.assertEqual(self.policy_violations(), []))
        self.page = Page(self.browser, self.site)

    def policy_violations(self):
        """What the browser has logged, since it was last asked, of requests and code the
        page's Content-Security-Policy refused."""
        return [e["message"] for e in self.browser.driver.get_log("browser")
                if "Content Security Policy" in e["message"]]

    def shoot(self, name):
        # Each caption's icon, the program's own, comes a frame after its window.
        wait_until(lambda: all(w["icon"] == "data:image/png" for w in self.page.windows()),
                   what="the program's icon in every caption")
        path = os.path.join(SCREENSHOTS, f"web-{name}.png")
        self.page.screenshot(path)
        return path

    def assert_same_lines(self, name, window, shot, elements=()):
        """The window's text breaks into the lines it has on Linux (EXPRESS_SAMELINES compares
        the screenshot with the Linux tests' one of it); with `elements`, what each of them
        shows is as wide as there."""
        # The start window's text stands in its client area, below the menu bar.
        client = next(e["rect"] for e in window["elements"]
                      if e["id"] == "QApplication.Frm1.QWidget") if name == "Frm1" \
            else window["client"]
        areas = [",".join(str(round(v)) for v in (x - client[0], y - client[1], w, h))
                 for x, y, w, h in (e["rect"] for e in elements)]
        result = subprocess.run([os.environ["EXPRESS_SAMELINES"], shot, name,
                                 str(round(client[0])), str(round(client[1])),
                                 os.environ["EXPRESS_LINUX_SCREENSHOTS"]] + areas,
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, f"{name}: {result.stdout}{result.stderr}")

    def assert_centred(self, window):
        """The window, its frame and caption with it, stands in the middle of the page, as a
        dialog does on a desktop; one taller than the page keeps its caption in view."""
        page = self.page.driver.execute_script(
            "const r = document.getElementById('screen').getBoundingClientRect();"
            " return [r.width, r.height]")
        x, y, w, h = window["frame"]
        where = f"«{window['caption']}» at {window['frame']} on a page of {page}"
        self.assertAlmostEqual(x, max(0, (page[0] - w) / 2), delta=1, msg=where)
        self.assertAlmostEqual(y, max(0, (page[1] - h) / 2), delta=1, msg=where)

    def start_test(self, act):
        self.page.open()
        act(text("Frm1", "button"))
        return self.page.wait_window(TEST, gone=START)

    def answer_all(self, total, act):
        """Answers the twenty questions for the total; returns the verdict window."""
        for n, score in enumerate(answers_for(total), start=1):
            window = wait_until(lambda: self.question_shown(n), what=f"question {n}")
            act(ANSWERS[score], window)
            wait_until(lambda: self.ok_shown(), what="Ок")
            act(OK)
        return wait_until(lambda: self.verdict(), what="a verdict")

    def question_shown(self, n):
        window = self.page.window(TEST)
        if window:
            box = next((e for e in window["elements"] if e["tag"] == "input"
                        and e["label"] == "Вопрос"), None)
            if box and box["value"] == QUESTIONS[n - 1]:
                return window
        return None

    def ok_shown(self):
        window = self.page.window(TEST)
        return window and any(e["text"] == OK and not e["hidden"] for e in window["elements"])

    def verdict(self):
        return next((w for w in self.page.windows() if w["name"] in dict(VERDICTS).values()),
                    None)


class Runs(WebTest):
    def test_runs_by_mouse_reach_each_verdict(self):
        for total, name in VERDICTS:
            with self.subTest(total=total):
                window = self.start_test(self.page.click)
                if total == VERDICTS[0][0]:
                    window = wait_until(lambda: self.question_shown(1), what="question 1")
                    self.assert_centred(window)
                    # The answers in the desktop's dialog face, at its size.
                    self.assert_same_lines("Frm4", window, self.shoot("Frm4"),
                                           [self.page.element(a, window) for a in ANSWERS])
                verdict = self.answer_all(total, self.page.click)
                self.assertEqual(verdict["name"], name)
                self.assert_centred(verdict)
                self.assertEqual(verdict["caption"], text(name, "caption"))
                self.assertEqual(self.page.element(shown(text(name, "label")), verdict)["tag"], "p")
                self.assert_same_lines(name, verdict, self.shoot(name))
                self.page.click(text(name, "button"), verdict)
                self.assertEqual(self.page.wait_status(), 0)
                self.assertIn("Тест окончен", self.page.ended_note())

    def test_keys_alone_take_the_whole_test_from_page_load(self):
        self.page.open()
        self.page.keys("Space")  # the start button has the focus
        self.page.wait_window(TEST, gone=START)
        for n in range(1, 21):
            wait_until(lambda: self.question_shown(n), what=f"question {n}")
            # As on the desktop: Tab into the answers, Up to the first, two down, Space; Tab past
            # Выход to Ок, Space.
            self.page.keys("Tab", "Up", "Up", "Up", "Up", "Up", "Down", "Down", "Space")
            wait_until(lambda: self.ok_shown(), what="Ок")
            self.page.keys("Tab", "Tab", "Space")
        verdict = wait_until(lambda: self.verdict(), what="a verdict")
        self.assertEqual(verdict["name"], "Frm5")  # 40
        self.page.keys("Space")
        self.assertEqual(self.page.wait_status(), 0)

    def test_about_opens_closes_and_gives_the_keys_back(self):
        start = self.page.open()
        self.assert_centred(start)
        self.assert_same_lines("Frm1", start, self.shoot("Frm1"))
        help_menu = menu(texts("Frm1", "menuitem")[1])
        self.page.click(help_menu)
        wait_until(lambda: self.page.element(help_menu)["expanded"] == "true",
                   what="the menu to open")
        self.page.click(menu(texts("Frm1", "menuitem")[2]))
        about = self.page.wait_window(ABOUT)
        self.assertEqual(about["name"], "Frm2")
        self.page.element(shown(text("Frm2", "label")), about)
        self.assert_centred(about)
        self.assert_same_lines("Frm2", about, self.shoot("Frm2"))
        # Modeless: the start window still answers the mouse beneath it.
        self.page.click(text("Frm2", "button"), about)
        wait_until(lambda: not self.page.window(ABOUT), what="About to close")
        self.page.keys("Space")
        self.page.wait_window(TEST, gone=START)

    def test_the_menu_keeps_its_mnemonics(self):
        self.page.open()
        self.page.alt("с", "KeyC", 67)  # Alt+С: "&Справка"
        self.page.keys("Enter")  # its only item, "&О программе"
        self.page.wait_window(ABOUT)

    def test_exit_ends_the_test(self):
        for where in ("start window", "test window"):
            with self.subTest(where=where):
                if where == "start window":
                    self.page.open()
                    self.page.click(menu(text("Frm1", "menuitem")))
                else:
                    self.start_test(self.page.click)
                    self.page.click(EXIT)
                self.assertEqual(self.page.wait_status(), 0)
                self.assertEqual(self.page.windows(), [])


class QuestionFiles(WebTest):
    def run_with(self, questions):
        self.site.close()
        self.site = Site(SITE, questions)
        self.addCleanup(self.site.close)
        self.page = Page(self.browser, self.site)
        self.page.open()
        self.page.click(text("Frm1", "button"))

    def test_without_data_the_test_ends_quietly(self):
        for questions in (None, b""):
            with self.subTest(questions="missing" if questions is None else "empty"):
                self.run_with(questions)
                self.assertEqual(self.page.wait_status(), 1)
                self.assertIn("Тест окончен", self.page.ended_note())

    def test_an_unreadable_file_is_reported_then_the_test_ends(self):
        self.run_with("forbidden")
        box = self.page.wait_window("Ошибка")
        self.assertIsNone(self.page.status())
        self.shoot("error")
        self.page.click("OK", box)
        self.assertEqual(self.page.wait_status(), 2)

    def test_taking_it_again_reads_the_questions_anew(self):
        # The site's owner puts the questions in place, later another set; each time the user
        # takes the test again, by the end page's button, which has the keys. The set the
        # browser read last came from a file a day old, which a cache would keep for hours.
        self.run_with(None)
        self.assertEqual(self.page.wait_status(), 1)
        with open(os.path.join(SITE, "q.txt"), "rb") as f:
            sample = f.read()
        replaced = "Вопрос другого набора?".encode("cp1251").ljust(255) + sample[255:]
        q = os.path.join(self.site.folder, "q.txt")
        for questions, first in ((sample, QUESTIONS[0]), (replaced, "Вопрос другого набора?")):
            with open(q, "wb") as f:
                f.write(questions)
            os.utime(q, (os.path.getatime(q), os.path.getmtime(q) - 24 * 3600))
            self.assertEqual(
                self.page.driver.execute_script("return document.activeElement.id"), "again")
            self.page.keys("Enter")
            self.page.wait_window(START)
            self.page.click(text("Frm1", "button"))
            wait_until(lambda: self.first_question() == first,
                       what=f"«{first}» as the first question")
            self.assertIsNone(self.page.status())
            self.page.click(EXIT)
            self.assertEqual(self.page.wait_status(), 0)

    def first_question(self):
        window = self.page.window(TEST)
        box = window and next((e for e in window["elements"] if e["label"] == "Вопрос"), None)
        return box and box["value"]


class Privacy(WebTest):
    def test_nothing_leaves_the_page(self):
        self.start_test(self.page.click)
        self.answer_all(60, self.page.click)
        self.page.click(text("Frm6", "button"))
        self.page.wait_status()
        requests = self.page.requests()
        self.assertTrue(requests)
        for document, url in requests:
            # Data the page holds itself (Qt's own icons) goes nowhere.
            if document.startswith(self.site.origin + "/"):
                self.assertTrue(url.startswith((self.site.origin + "/", "data:", "blob:")), url)
        self.assertEqual(sorted(set(self.site.requests())),
                         sorted({"/index.html", "/express-page.js", "/express-test.css",
                                 "/express-test.js", "/express-test.wasm", "/qtloader.js",
                                 "/q.txt", "/express-test.png"}))
        self.assertEqual(self.page.driver.get_cookies(), [])
        storage = self.page.driver.execute_script(
            "return (async () => [localStorage.length, sessionStorage.length,"
            " (await indexedDB.databases()).length])()")
        self.assertEqual(storage, [0, 0, 0])


    def test_the_page_refuses_every_other_origin(self):
        """The browser itself keeps the promise: a request from the page to another origin, by
        fetch or as an image, never leaves it."""
        other = socket.create_server(("127.0.0.1", 0))
        self.addCleanup(other.close)
        other.settimeout(0)
        address = f"http://127.0.0.1:{other.getsockname()[1]}/"
        self.page.open()
        outcome = self.page.driver.execute_async_script("""
            const [address, done] = arguments;
            const fetched = fetch(address + "data").then(() => "answered",
                                                         error => error.name);
            const shown = new Promise(resolve => {
              const image = new Image();
              image.onload = () => resolve("shown");
              image.onerror = () => resolve("refused");
              image.src = address + "image.png";
            });
            Promise.all([fetched, shown]).then(done);
        """, address)
        self.assertEqual(outcome, ["TypeError", "refused"])
        with self.assertRaises(BlockingIOError):
            other.accept()
        refused = self.policy_violations()
        for directive in ("connect-src", "img-src"):
            self.assertTrue(any(directive in m and address in m for m in refused),
                            f"{directive}: {refused}")


class Loading(WebTest):
    """A download that goes wrong says so on the first screen, and offers to try again."""

    def trouble(self):
        state = self.page.driver.execute_script("""
            const retry = document.getElementById("retry");
            return retry.hidden ? null : [document.getElementById("progress-text").textContent,
                                          document.activeElement === retry || null];
        """)
        return state

    def try_again(self):
        self.page.driver.find_element(By.ID, "retry").click()
        wait_until(lambda: self.page.driver.execute_script(
            "return document.getElementById('loading').hidden"), what="the program, loaded")
        wait_until(lambda: self.page.window(START), what="the start window")

    def test_a_stalled_download_says_so(self):
        (stalled,) = self.site.hold("express-test.wasm", 0.2)
        self.page.driver.get(self.site.origin + "/index.html")
        said, _ = wait_until(self.trouble, timeout=60, what="the page to say the download stalled")
        self.assertEqual(said, "Загрузка остановилась: от сайта нет ответа. "
                               "Проверьте связь и попробуйте ещё раз.")
        stalled.set()
        self.try_again()

    def test_a_program_the_server_refuses_says_so(self):
        self.site.forbidden.add("express-test.wasm")
        self.page.driver.get(self.site.origin + "/index.html")
        said, _ = wait_until(self.trouble, what="the page to say the download failed")
        self.assertEqual(said, "Не удалось загрузить тест. Попробуйте ещё раз.")
        self.site.forbidden.clear()
        self.try_again()


class Hosting(unittest.TestCase):
    """The site as it leaves the build: the zip that carries it, and scripts/serve-web.py, the
    server a user previews it with (scripts/run.sh --web)."""

    def test_the_zip_carries_the_whole_site_and_its_licence(self):
        zips = [name for name in os.listdir(SITE) if name.endswith(".zip")]
        self.assertEqual(len(zips), 1, zips)
        with zipfile.ZipFile(os.path.join(SITE, zips[0])) as z:
            self.assertEqual(sorted(z.namelist()),
                             sorted(name for name in os.listdir(SITE) if name != zips[0]))
            for name in z.namelist():
                with open(os.path.join(SITE, name), "rb") as f:
                    self.assertEqual(z.read(name), f.read(), name)
            licence = z.read("LICENSE.txt").decode("utf-8")
        self.assertIn("GNU GENERAL PUBLIC LICENSE", licence)
        self.assertIn("Version 3, 29 June 2007", licence)

    def test_each_large_file_lies_beside_its_precompressed_copies(self):
        for name in ("express-test.js", "express-test.wasm", "qtloader.js"):
            with self.subTest(file=name):
                with open(os.path.join(SITE, name), "rb") as f:
                    original = f.read()
                with open(os.path.join(SITE, name + ".gz"), "rb") as f:
                    self.assertEqual(gzip.decompress(f.read()), original)
                unpacked = subprocess.run(["brotli", "-d", "-c", os.path.join(SITE, name + ".br")],
                                          capture_output=True, check=True).stdout
                self.assertEqual(unpacked, original)
                self.assertLess(os.path.getsize(os.path.join(SITE, name + ".br")),
                                os.path.getsize(os.path.join(SITE, name + ".gz")))

    def test_the_preview_server_serves_as_a_host_should(self):
        serve = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                             "serve-web.py")
        server = subprocess.Popen([sys.executable, serve, SITE, "0"], stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True)
        self.addCleanup(server.wait)
        self.addCleanup(server.kill)
        said = server.stdout.readline()
        port = re.search(r"http://127\.0\.0\.1:(\d+)/", said)
        self.assertTrue(port, said)
        port = int(port.group(1))
        self.assert_served_as_a_host_should(port)
        # Another address of this machine's own loopback network: a server listening on every
        # address, other machines' way in included, would answer there too.
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.2", port), timeout=10).close()

    def test_nginx_serves_as_a_host_should_with_the_shipped_configuration(self):
        site = Nginx(SITE)
        self.addCleanup(site.close)
        self.assert_served_as_a_host_should(int(site.origin.rsplit(":", 1)[1]))

    def assert_served_as_a_host_should(self, port):
        def get(path, **headers):
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
            self.addCleanup(connection.close)
            connection.request("GET", path, headers=headers)
            response = connection.getresponse()
            return response, response.read()

        # The precompressed file the browser takes, brotli first, each as WebAssembly.
        for accept, coding, suffix in (("gzip, deflate, br", "br", ".br"), ("gzip", "gzip", ".gz"),
                                       ("br;q=0, gzip", "gzip", ".gz"), ("identity", None, "")):
            with self.subTest(accept=accept):
                response, body = get("/express-test.wasm", **{"Accept-Encoding": accept})
                self.assertEqual(response.status, 200)
                self.assertEqual(response.headers["Content-Type"], "application/wasm")
                self.assertEqual(response.headers["Content-Encoding"], coding)
                self.assertIn("Accept-Encoding", response.headers.get("Vary", ""))
                with open(os.path.join(SITE, "express-test.wasm" + suffix), "rb") as f:
                    self.assertEqual(body, f.read())
        # Asked again on every load, and nothing sent again that the browser has.
        for path in ("/", "/index.html", "/q.txt", "/express-test.js"):
            with self.subTest(path=path):
                response, _ = get(path, **{"Accept-Encoding": "br"})
                self.assertEqual(response.status, 200)
                self.assertEqual(response.headers["Cache-Control"], "no-cache")
                etag = response.headers["ETag"]
                self.assertTrue(etag and response.headers["Last-Modified"])
                again, body = get(path, **{"Accept-Encoding": "br", "If-None-Match": etag})
                self.assertEqual((again.status, body), (304, b""))


def words(text):
    return " ".join(text.split())


class Accessibility(WebTest):
    """What a screen reader gets: Chromium's accessibility tree, window by window, against the
    table of fixed texts; each element where its widget stands; the focus where the keys go."""

    def window_tree(self, caption, role):
        """The nodes of the window named `caption` with the role, its own first."""
        return wait_until(lambda: self.find_window(caption, role),
                          what=f"the {role} «{caption}» in the accessibility tree")

    def find_window(self, caption, role):
        tree = self.page.tree()
        for i, node in enumerate(tree):
            if node["role"] == role and node["name"] == caption:
                inside = [node]
                for other in tree[i + 1:]:
                    if other["depth"] <= node["depth"]:
                        break
                    inside.append(other)
                return inside
        return None

    def named(self, nodes, role):
        return [n["name"] for n in nodes if n["role"] == role]

    def assert_text(self, nodes, label):
        self.assertIn(words(shown(label)), words(" ".join(self.named(nodes, "StaticText"))))

    def assert_dialog(self, nodes, label, button):
        """A dialog's text, its description (read with it as it opens) and its one button."""
        self.assert_text(nodes, label)
        self.assertEqual(words(nodes[0]["description"]), words(shown(label)))
        self.assertEqual(self.named(nodes, "button"), [button])

    def assert_in_place(self):
        """Every element the page gives stands inside its window's client area (a closed menu's
        items stand nowhere)."""
        window = self.page.window()
        left, top, width, height = window["client"]
        for e in window["elements"]:
            if e["hidden"] or e["inMenu"]:
                continue
            x, y, w, h = e["rect"]
            where = f"{e['id']} at {e['rect']} in {window['client']}"
            self.assertGreater(w * h, 0, where)
            self.assertTrue(left - 1 <= x and x + w <= left + width + 1, where)
            self.assertTrue(top - 1 <= y and y + h <= top + height + 1, where)

    def focused(self):
        """The focused element: the page itself counts as focused while an element in it is."""
        return next((n for n in reversed(self.page.tree()) if n["focused"]), None)

    def test_start_window(self):
        self.page.open()
        nodes = self.window_tree(START, "region")
        # The windows stand in one application: a screen reader gives it every key.
        self.assertEqual(len(self.named(self.page.tree(), "application")), 1)
        self.assertEqual(self.named(nodes, "button"), [text("Frm1", "button")])
        self.assert_text(nodes, text("Frm1", "label"))
        self.assertEqual(self.named(nodes, "menuitem"),
                         [menu(item) for item in texts("Frm1", "menuitem")])
        self.assertEqual(len(self.named(nodes, "menubar")), 1)
        self.assertEqual(wait_until(self.focused, what="the focus")["name"],
                         text("Frm1", "button"))
        self.assert_in_place()

    def test_test_window(self):
        self.start_test(self.page.click)
        wait_until(lambda: self.question_shown(1), what="question 1")
        nodes = self.window_tree(TEST, "region")
        box = next(n for n in nodes if n["role"] == "textbox")
        self.assertEqual((box["name"], box["value"]), ("Вопрос", QUESTIONS[0]))
        self.assertEqual(self.named(nodes, "group"), ["Ответ на вопрос"])
        radios = [n for n in nodes if n["role"] == "radio"]
        self.assertEqual([r["name"] for r in radios], ANSWERS)
        self.assertEqual([r["checked"] for r in radios], ["false"] * 6)
        self.assertEqual(self.named(nodes, "button"), [EXIT])  # Ок only once there is an answer
        self.assert_in_place()

        # The focus follows the keys into the answers; the choice shows, and Ок with it.
        self.page.keys("Tab", "Down", "Down", "Space")
        def chosen_has_focus():
            focused = self.focused()
            return focused if focused and focused["role"] == "radio" and \
                focused["checked"] == "true" else None

        chosen = wait_until(chosen_has_focus, what="the chosen answer to have the focus")
        self.assertEqual(chosen["name"], ANSWERS[2])
        nodes = self.window_tree(TEST, "region")
        self.assertEqual([r["checked"] for r in nodes if r["role"] == "radio"],
                         ["false", "false", "true", "false", "false", "false"])
        self.assertEqual(sorted(self.named(nodes, "button")), sorted([EXIT, OK]))
        self.assert_in_place()

        # The next question comes with no answer chosen, for a screen reader too.
        self.page.keys("Tab", "Tab", "Space")
        wait_until(lambda: self.question_shown(2), what="question 2")

        def none_checked():
            nodes = self.window_tree(TEST, "region")
            return [r["checked"] for r in nodes if r["role"] == "radio"] == ["false"] * 6

        wait_until(none_checked, timeout=5, what="no answer checked in the tree")
        self.assertEqual(self.named(self.window_tree(TEST, "region"), "button"), [EXIT])

    def test_about_and_verdicts_are_named_dialogs(self):
        self.page.open()
        self.page.alt("с", "KeyC", 67)
        self.page.keys("Enter")
        nodes = self.window_tree(ABOUT, "dialog")
        self.assert_dialog(nodes, text("Frm2", "label"), text("Frm2", "button"))
        self.assert_in_place()
        self.page.keys("Space")  # Ok has the focus
        wait_until(lambda: not self.page.window(ABOUT), what="About to close")

        for total, name in VERDICTS:
            with self.subTest(verdict=name):
                self.start_test(self.page.click)
                self.answer_all(total, self.page.click)
                nodes = self.window_tree(text(name, "caption"), "dialog")
                self.assert_dialog(nodes, text(name, "label"), text(name, "button"))
                self.assert_in_place()


class ScreenReader(WebTest):
    """Orca, reading Chromium through AT-SPI (run under autotests/with-xvfb.sh and
    autotests/with-dbus.sh): a keys-only run, heard from the introduction through every
    question to the verdict. Where two texts are waited for in turn, the second may come in the
    same utterance as the first."""

    def setUp(self):
        from orca import Orca  # only this group needs Orca and an X server
        self.orca = Orca()
        self.addCleanup(self.orca.close)
        self.site = Site(SITE)
        self.addCleanup(self.site.close)
        self.browser = Browser(shown=True)
        self.addCleanup(self.browser.close)
        self.page = Page(self.browser, self.site)

    def test_a_run_by_keys_is_heard_whole(self):
        self.page.open()
        # The start button has the focus as the program comes, and with it the introduction.
        heard = self.orca.wait_said(text("Frm1", "button"))
        heard = self.orca.wait_said(shown(text("Frm1", "label")), heard - 1)
        self.page.keys("Space")
        # As a user listens: each step once Orca has said where the keys went.
        for n in range(1, 21):
            heard = self.orca.wait_said(QUESTIONS[n - 1], heard)
            self.page.keys("Tab")
            heard = self.orca.wait_said("Ответ на вопрос", heard)
            self.page.keys("Up", "Up", "Up", "Up", "Up", "Down", "Down", "Space")
            wait_until(lambda: self.ok_shown(), what="Ок")
            self.page.keys("Tab")
            heard = self.orca.wait_said(EXIT, heard)
            self.page.keys("Tab")
            heard = self.orca.wait_said(OK, heard)
            self.page.keys("Space")
        # The verdict window as it opens: its caption, its text, and its button.
        heard = self.orca.wait_said(text("Frm5", "caption"), heard)
        heard = self.orca.wait_said(shown(text("Frm5", "label")), heard - 1)
        self.orca.wait_said(text("Frm5", "button"), heard - 1)
        self.page.keys("Space")
        self.assertEqual(self.page.wait_status(), 0)


class Phone(WebTest):
    phone = True

    def test_a_whole_run_by_touch_fits_the_screen(self):
        self.page.open()
        self.assert_fits("Frm1")
        self.page.tap(text("Frm1", "button"))
        self.page.wait_window(TEST, gone=START)
        self.assert_fits("Frm4")
        verdict = self.answer_all(90, self.page.tap)
        self.assertEqual(verdict["name"], "Frm7")
        self.assert_fits("Frm7")
        self.page.tap(text("Frm7", "button"), verdict)
        self.assertEqual(self.page.wait_status(), 0)

    def test_the_first_screen_comes_at_once_and_counts_the_download(self):
        """Before the program has come: its start window's caption and introduction, legible on
        the phone, and a progress bar that counts what has come over the wire; then the start
        window in their place."""
        ten, sixty = self.site.hold("express-test.wasm", 0.1, 0.6)
        (questions,) = self.site.hold("q.txt")
        self.page.driver.get(self.site.origin + "/index.html")
        first = self.first_screen()
        self.assertEqual(first["caption"], text("Frm1", "caption"))
        self.assertEqual(first["introduction"], shown(text("Frm1", "label")).strip())
        for part, size in first["sizes"].items():
            # As the phone shows it: the page's pixels at the phone's scale.
            self.assertGreaterEqual(size * first["scale"], 16, part)
        self.assertLessEqual(first["width"], first["viewport"], "the page scrolls sideways")
        nodes = self.page.tree()
        bar = next((n for n in nodes if n["role"] == "progressbar"), None)
        self.assertIsNotNone(bar, "no progress bar for a screen reader")
        self.assertEqual(bar["name"], "Загрузка теста")

        for fraction, go_on in ((0.1, ten), (0.6, sixty)):
            self.settled = (None, 0)
            shown_now = wait_until(lambda: self.downloaded(fraction),
                                   what=f"{fraction:.0%} counted")
            # What a screen reader is given is what the page shows.
            self.assertEqual(shown_now["valuetext"], shown_now["said"])
            self.page.screenshot(os.path.join(SCREENSHOTS,
                                              f"web-phone-first-{round(fraction * 100)}.png"))
            go_on.set()
        # All of it has come; the program waits for its questions, and says it is getting ready.
        wait_until(lambda: self.first_screen()["said"] == "Подготовка теста…",
                   what="the word that the test is made ready")
        self.page.screenshot(os.path.join(SCREENSHOTS, "web-phone-first-100.png"))
        questions.set()
        wait_until(lambda: self.page.window(START), what="the start window")
        wait_until(lambda: self.first_screen()["hidden"], what="the first screen to give way")

    def first_screen(self):
        return self.page.driver.execute_script("""
            const first = document.getElementById("loading");
            const size = e => parseFloat(getComputedStyle(e).fontSize);
            const bar = document.getElementById("progress");
            return {caption: first.querySelector("h1").textContent,
                    introduction: first.querySelector("p").textContent,
                    sizes: {caption: size(first.querySelector("h1")),
                            introduction: size(first.querySelector("p")),
                            progress: size(document.getElementById("progress-text"))},
                    scale: visualViewport.scale, width: document.documentElement.scrollWidth,
                    viewport: innerWidth, hidden: first.hidden,
                    said: document.getElementById("progress-text").textContent,
                    valuetext: bar.getAttribute("aria-valuetext")};
        """)

    def downloaded(self, fraction):
        """The first screen once the download, held at `fraction` of what goes over the wire,
        has stopped there: its count unchanged for a second."""
        first = self.first_screen()
        said = first["said"]
        if said != self.settled[0]:
            self.settled = (said, time.monotonic())
            return None
        if time.monotonic() - self.settled[1] < 1:
            return None
        found = re.fullmatch(r"Загрузка: (\d+,\d) из (\d+,\d) МБ", said)
        if not found:
            return None
        # The total is what goes over the wire: the program as it is, or one of its
        # precompressed copies, whichever the server sends.
        wire = {f"{os.path.getsize(os.path.join(SITE, 'express-test.wasm' + suffix)) / 1e6:.1f}"
                .replace(".", ",") for suffix in ("", ".gz", ".br")}
        self.assertIn(found.group(2), wire, said)
        got, total = (float(n.replace(",", ".")) for n in found.groups())
        # The page counts the program's own bytes and shows the wire's share by the same
        # fraction; a compressed file's parts do not all shrink alike.
        self.assertLessEqual(abs(got - fraction * total), 0.15 * total, said)
        return first

    def assert_fits(self, name):
        page = self.page.driver.execute_script(
            "return [innerWidth, document.documentElement.scrollWidth,"
            " visualViewport.width, visualViewport.scale]")
        self.assertLessEqual(page[1], page[0], "the page scrolls sideways")
        window = self.page.window()
        x, y, w, h = window["frame"]
        self.assertGreaterEqual(x, 0)
        self.assertLessEqual(x + w, page[0], f"{name} is wider than the screen")
        self.shoot(f"phone-{name}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
