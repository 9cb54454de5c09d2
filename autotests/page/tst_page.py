# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The page (its windows in HTML over the test's logic in WebAssembly) in Debian's Chromium:
whole runs by mouse, by keys and by touch, each verdict at the edges of its band, About and the
exits, the question files the desktop program meets, the wide layout against the twip table,
the narrow one on phones and at 200 % zoom, the download that comes late, stalls or is refused,
and that nothing leaves the page.

python3 tst_page.py SITE FIXED_TEXTS_JSON TWIPS_JSON SAMPLE_SOURCE SCREENSHOT_DIR [unittest options]"""

import json
import os
import re
import socket
import subprocess
import sys
import unittest

from selenium.common.exceptions import NoSuchFrameException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from webpage import Browser, Firefox, Site, WebKit, puppeteer_and_firefox, wait_until  # noqa: E402
import fixedtexts  # noqa: E402
from fixedtexts import shown, text, texts  # noqa: E402

SITE, FIXED, TWIPS, SAMPLE, SCREENSHOTS = sys.argv[1:6]
del sys.argv[1:6]

fixedtexts.load(FIXED)
with open(TWIPS, encoding="utf-8") as f:
    PLACES = {(p["window"], p["control"]): p["twips"] for p in json.load(f)}
with open(SAMPLE, encoding="utf-8") as f:
    QUESTIONS = [line.rstrip("\n") for line in f if line.strip()]

ANSWERS = texts("Frm4", "answer")
EXIT, OK = texts("Frm4", "button")
# Each band's edges, and the verdict window of the band.
BANDS = [(0, "Frm8"), (19, "Frm8"), (20, "Frm5"), (49, "Frm5"), (50, "Frm6"), (79, "Frm6"),
         (80, "Frm7"), (100, "Frm7")]
VERDICTS = ["Frm8", "Frm5", "Frm6", "Frm7"]
OK_NAME = {"Frm6": "cmd5"}  # the one verdict whose button is named otherwise


def shipped(name):
    """The site's file that is `name` named by its bytes (express-test.wasm:
    express-test.0123456789ab.wasm)."""
    stem, suffix = name.rsplit(".", 1)
    pattern = rf"{re.escape(stem)}\.[0-9a-f]{{12}}\.{suffix}"
    found = [f for f in os.listdir(SITE) if re.fullmatch(pattern, f)]
    if len(found) != 1:
        raise AssertionError(f"the site has {found} for {name}")
    return found[0]


def menu_text(item):
    """A menu item's text as shown, its mnemonic's ampersand gone."""
    return item.replace("&", "")


def px(twips):
    return (twips + 7) // 15


def answers_for(total):
    """Twenty scores of 0..5 adding up to total: fives, then what is left, then zeros."""
    scores = []
    for _ in range(20):
        scores.append(min(5, total))
        total -= scores[-1]
    return scores


# What the page shows, in one look (state.js, which the tests in every engine share).
with open(os.path.join(HERE, "state.js"), encoding="utf-8") as f:
    _STATE = f.read()


class PageTest(unittest.TestCase):
    """Each test has a server, a port and a browser profile of its own."""

    questions = b"sample"
    phone = False

    engine = Browser

    def setUp(self):
        self.site = Site(SITE, self.questions)
        self.addCleanup(self.site.close)
        self.browser = self.engine()
        self.addCleanup(self.browser.close)
        self.driver = self.browser.driver
        # Whatever the test did, the page's policy refused nothing the page needed.
        self.addCleanup(lambda: self.assertEqual(self.policy_violations(), []))

    def use_browser(self, **options):
        """A Chromium with these options in place of the test's own, until the test ends."""
        own = self.browser, self.driver
        browser = Browser(**options)
        self.addCleanup(lambda: setattr(self, "browser", own[0]) or setattr(self, "driver", own[1]))
        self.addCleanup(browser.close)
        self.browser, self.driver = browser, browser.driver
        return browser

    def policy_violations(self):
        """What Chromium logged of what the page's policy refused (the other engines give their
        log to no driver: Chromium's runs stand for the policy)."""
        if not issubclass(self.engine, Browser):
            return []
        return [e["message"] for e in self.driver.get_log("browser")
                if "Content Security Policy" in e["message"]]

    def state(self):
        return self.driver.execute_script(_STATE)

    def wait_state(self, what, condition):
        return wait_until(lambda: (lambda s: s if condition(s) else None)(self.state()),
                          what=what)

    def open(self, ready=True):
        self.driver.get(self.site.origin + "/index.html")
        # The page's script has run: a driver that does not wait for the load comes back first.
        wait_until(lambda: self.driver.execute_script("return !!window.expressTest"),
                   what="the page's script")
        if ready:
            self.wait_state("the program", lambda s: s["ready"])
        return self.state()

    def element(self, id):
        return self.driver.find_element(By.ID, id)

    def rect(self, id):
        return self.driver.execute_script(
            "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
            "return [r.x, r.y, r.width, r.height]", id)

    def click(self, id):
        self.element(id).click()

    def answer(self, score):
        self.element(f"Frm4-Option{score + 1}").click()

    def before_keys(self):
        """Waits until keys sent now reach the page (each engine knows)."""

    def keys(self, *keys):
        self.before_keys()
        ActionChains(self.driver).send_keys(*keys).perform()

    def shift_tab(self):
        self.before_keys()
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()

    def alt(self, letter):
        self.before_keys()
        ActionChains(self.driver).key_down(Keys.ALT).send_keys(letter).key_up(Keys.ALT).perform()

    def shoot(self, name):
        os.makedirs(SCREENSHOTS, exist_ok=True)
        path = os.path.join(SCREENSHOTS, f"page-{name}.png")
        part = f"{path[:-4]}.{os.getpid()}.part.png"
        self.driver.save_screenshot(part)
        os.replace(part, path)
        return path

    def start_test(self, start):
        """From the start window to question 1: the test window alone, the focus on the
        question, no answer chosen and no «Ок»."""
        start("Frm1-Cmd1")
        state = self.wait_state("question 1", lambda s: s["windows"] == ["Frm4"])
        self.assertEqual(state["question"], QUESTIONS[0])
        self.assertEqual(state["focus"], "Frm4-Text1")
        self.assertEqual(state["checked"], [False] * 6)
        self.assertFalse(state["ok"])

    def answer_all(self, total, choose, confirm, first=1):
        """The answers for the total from question `first` on, each checked on the way: «Ок»
        comes with the answer, and the next question with the focus back on it. Returns the
        verdict's state."""
        for n, score in enumerate(answers_for(total)[first - 1:], start=first):
            self.wait_state(f"question {n} with the focus", lambda s:
                            s["question"] == QUESTIONS[n - 1] and s["focus"] == "Frm4-Text1"
                            and not s["ok"] and not any(s["checked"]))
            choose(score)
            state = self.wait_state("Ок", lambda s: s["ok"])
            self.assertEqual(state["checked"], [i == score for i in range(6)])
            confirm()
        return self.wait_state("a verdict", lambda s: s["windows"] and
                               s["windows"][0] in VERDICTS)

    def assert_verdict(self, state, name):
        self.assertEqual(state["windows"], [name])
        self.assertEqual(state["focus"], f"{name}-{OK_NAME.get(name, 'Cmd1')}")
        self.assertEqual(self.element(f"{name}-caption").text, text(name, "caption"))
        self.assertEqual(self.element(f"{name}-Label1").get_attribute("textContent"),
                         shown(text(name, "label")))
        self.assertEqual(self.element(state["focus"]).text, text(name, "button"))

    def assert_places(self, window, controls):
        """The window in the middle of the viewport, its client area at its twip size and each
        control at its twip place in it, to the pixel."""
        client = self.driver.execute_script(
            "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
            "return [r.x, r.y, r.width, r.height]", f"#{window} > .client")
        self.assertEqual([round(v) for v in client[2:]],
                         [px(v) for v in PLACES[(window, "")][2:]], window)
        frame = self.rect(window)
        viewport = self.driver.execute_script("return [innerWidth, innerHeight]")
        for at, size, whole in ((frame[0], frame[2], viewport[0]), (frame[1], frame[3], viewport[1])):
            self.assertAlmostEqual(at, (whole - size) / 2, delta=1, msg=f"{window} at {frame}")
        for control in controls:
            got = self.rect(f"{window}-{control}")
            want = [px(v) for v in PLACES[(window, control)]]
            self.assertEqual([round(got[0] - client[0]), round(got[1] - client[1]),
                              round(got[2]), round(got[3])], want, f"{window}.{control}")

    def assert_same_lines(self, window, areas=()):
        """The window's text breaks into the lines it has on Linux, in the Linux tests'
        screenshot of it (EXPRESS_SAMELINES compares them); with `areas` (ids), what each of
        those elements shows is as wide as there."""
        shot = self.shoot(window)
        client = self.driver.execute_script(
            "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
            "return [r.x, r.y]", f"#{window} > .client")
        boxes = []
        for id in areas:
            x, y, w, h = self.rect(id)
            boxes.append(",".join(str(round(v)) for v in (x - client[0], y - client[1], w, h)))
        result = subprocess.run([os.environ["EXPRESS_SAMELINES"], shot, window,
                                 str(round(client[0])), str(round(client[1])),
                                 os.environ["EXPRESS_LINUX_SCREENSHOTS"]] + boxes,
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, f"{window}: {result.stdout}{result.stderr}")

    def assert_ended(self, status):
        state = self.wait_state("the end of the run", lambda s: s["status"] is not None)
        self.assertEqual(state["status"], status)
        self.assertEqual(self.driver.execute_script(
            "return document.documentElement.dataset.status"), str(status))
        self.assertEqual(state["windows"], ["ended"])
        self.assertEqual(state["focus"], "again")


class Runs(PageTest):
    def test_runs_by_mouse_reach_each_verdict_at_the_edges_of_its_band(self):
        for total, name in BANDS:
            with self.subTest(total=total):
                self.open()
                self.start_test(self.click)
                verdict = self.answer_all(total, self.answer, lambda: self.click("Frm4-Cmd4"))
                self.assert_verdict(verdict, name)
                if total in (0, 20, 50, 80):
                    self.assert_places(name, ["Label1", OK_NAME.get(name, "Cmd1")])
                    self.assert_same_lines(name)
                self.click(verdict["focus"])
                self.assert_ended(0)

    def test_keys_alone_take_the_whole_test_from_page_load(self):
        state = self.open()
        self.assertEqual(state["focus"], "Frm1-Cmd1")
        # The Help menu by its letter, About by its own, and back.
        self.alt(texts("Frm1", "menuitem")[1][1].lower())
        state = self.wait_state("the menu", lambda s: s["focus"] == "mnuTestSpravkaProgramm")
        self.assertEqual(self.element("mnuTestSpravka").get_attribute("aria-expanded"), "true")
        self.keys(texts("Frm1", "menuitem")[2][1].lower())
        state = self.wait_state("About", lambda s: "Frm2" in s["windows"])
        self.assertEqual(state["focus"], "Frm2-Cmd1")
        self.keys(" ")
        state = self.wait_state("About to close", lambda s: s["windows"] == ["Frm1"])
        self.assertEqual(state["focus"], "Frm1-Cmd1")
        self.keys(" ")
        self.wait_state("question 1", lambda s: s["windows"] == ["Frm4"])

        # As on the desktop: Tab into the answers, the arrows to the answer, Space; Tab past
        # Выход to Ок, Space.
        def choose(score):
            self.keys(Keys.TAB, *[Keys.DOWN] * score, " ")

        def confirm():
            self.assertEqual(self.state()["focus"], f"Frm4-Option{self.state()['checked'].index(True) + 1}")
            self.keys(Keys.TAB)
            self.assertEqual(self.state()["focus"], "Frm4-Cmd1")
            self.keys(Keys.TAB)
            self.assertEqual(self.state()["focus"], "Frm4-Cmd4")
            self.keys(" ")

        verdict = self.answer_all(46, choose, confirm)
        self.assert_verdict(verdict, "Frm5")
        self.keys(" ")
        self.assert_ended(0)

    def test_about_is_one_modeless_window(self):
        self.open()
        self.click("mnuTestSpravka")
        self.wait_state("the menu", lambda s: s["focus"] == "mnuTestSpravkaProgramm")
        self.click("mnuTestSpravkaProgramm")
        self.wait_state("About", lambda s: "Frm2" in s["windows"])
        # Asked for again while it is open (it stands over the menu bar): the same one.
        self.alt(texts("Frm1", "menuitem")[1][1].lower())
        self.keys(texts("Frm1", "menuitem")[2][1].lower())
        state = self.wait_state("About", lambda s: s["focus"] == "Frm2-Cmd1")
        self.assertEqual(state["windows"], ["Frm1", "Frm2"])
        self.assertEqual(self.element("Frm2-caption").text, text("Frm2", "caption"))
        self.assertEqual(self.element("Frm2-Label1").get_attribute("textContent"),
                         shown(text("Frm2", "label")))
        self.shoot("Frm2")
        # Modeless: the start window is still there to use, a Shift+Tab away, and About stays.
        self.shift_tab()
        self.assertEqual(self.state()["focus"], "Frm1-Cmd1")
        self.keys(" ")
        state = self.wait_state("question 1", lambda s: s["focus"] == "Frm4-Text1")
        self.assertEqual(state["windows"], ["Frm2", "Frm4"])

    def test_each_exit_ends_the_run_with_nothing_more(self):
        for where in ("the menu", "the menu's letter", "a question", "a chosen answer"):
            with self.subTest(where=where):
                self.open()
                if where == "the menu":
                    self.click("mnuTestExit")
                elif where == "the menu's letter":
                    self.alt(texts("Frm1", "menuitem")[0][1].lower())
                else:
                    self.start_test(self.click)
                    if where == "a chosen answer":
                        self.answer(3)
                        self.wait_state("Ок", lambda s: s["ok"])
                    self.click("Frm4-Cmd1")
                self.assert_ended(0)

    def test_the_help_menu_closes_by_escape_and_by_a_press_outside(self):
        self.open()
        for close in ("Escape", "a press outside"):
            with self.subTest(close=close):
                self.alt(texts("Frm1", "menuitem")[1][1].lower())
                self.wait_state("the menu", lambda s: s["menu"] and
                                s["focus"] == "mnuTestSpravkaProgramm")
                if close == "Escape":
                    self.keys(Keys.ESCAPE)
                else:
                    self.click("Frm1-Lbl1")
                state = self.wait_state("the menu to close", lambda s: not s["menu"])
                self.assertEqual(self.element("mnuTestSpravka").get_attribute("aria-expanded"),
                                 "false")
                # Nothing else happened: the start window alone, the focus back on the menu's
                # title where the keys closed it.
                self.assertEqual(state["windows"], ["Frm1"])
                if close == "Escape":
                    self.assertEqual(state["focus"], "mnuTestSpravka")

    def test_typing_into_the_question_changes_nothing(self):
        self.open()
        self.start_test(self.click)
        self.keys(Keys.END, " что угодно", Keys.ENTER)
        self.assertEqual(self.state()["question"], QUESTIONS[0] + " что угодно")
        self.answer(0)
        self.wait_state("Ок", lambda s: s["ok"])
        self.click("Frm4-Cmd4")
        # The next question takes the whole box, and the total is the answers' alone.
        verdict = self.answer_all(19, self.answer, lambda: self.click("Frm4-Cmd4"), first=2)
        self.assert_verdict(verdict, "Frm8")


class QuestionFiles(PageTest):
    def run_with(self, questions):
        self.site.close()
        self.site = Site(SITE, questions)
        self.addCleanup(self.site.close)
        self.open()
        self.click("Frm1-Cmd1")

    def test_a_file_without_data_ends_the_run_quietly(self):
        for name, questions in (("missing", None), ("empty", b"")):
            with self.subTest(file=name):
                self.run_with(questions)
                self.assert_ended(1)

    def test_a_file_the_site_refuses_is_reported(self):
        self.run_with("forbidden")
        state = self.wait_state("the report", lambda s: s["windows"] == ["error"])
        self.assertEqual(state["status"], 2)
        self.assertEqual(state["focus"], "error-retry")
        self.assertEqual(self.element("error-caption").text, "Ошибка")
        self.assertEqual(self.element("error").get_attribute("role"), "alertdialog")
        report = self.element("error-text")
        # It names the file by its address on the site, where its owner finds it.
        self.assertIn(f"«{self.site.origin}/q.txt»", report.text)
        self.shoot("error")

    def test_taking_it_again_reads_the_questions_anew(self):
        # The site's owner puts the questions in place, later another set; each time the user
        # takes the test again by the end page's button, which has the keys. Each set is days
        # old, as a file the owner copied over keeps its date: a cache would keep such a file
        # for hours.
        self.run_with(None)
        self.assert_ended(1)
        with open(os.path.join(SITE, "q.txt"), "rb") as f:
            sample = f.read()
        other = "Вопрос другого набора?"
        replaced = other.encode("cp1251").ljust(255) + sample[255:]
        q = os.path.join(self.site.folder, "q.txt")
        for days, questions, first in ((2, sample, QUESTIONS[0]), (1, replaced, other)):
            with open(q, "wb") as f:
                f.write(questions)
            os.utime(q, (os.path.getatime(q), os.path.getmtime(q) - days * 24 * 3600))
            self.assertEqual(self.state()["focus"], "again")
            self.keys(Keys.ENTER)
            self.wait_state("the start window", lambda s: s["ready"] and s["windows"] == ["Frm1"])
            self.click("Frm1-Cmd1")
            self.wait_state(f"«{first}» as the first question", lambda s: s["question"] == first)
            self.click("Frm4-Cmd1")
            self.assert_ended(0)

    def test_a_question_of_the_whole_record_reaches_the_page_whole(self):
        # 255 bytes and no padding: nothing of its end may be lost on the way, in the box nor
        # in the legend a narrow window shows it in.
        words = "Как часто вы пользуетесь Интернетом, когда могли бы заняться другим делом? "
        question = (words * 4)[:254] + "!"
        self.assertEqual(len(question.encode("cp1251")), 255)
        with open(os.path.join(SITE, "q.txt"), "rb") as f:
            self.run_with(question.encode("cp1251") + f.read()[255:])
        state = self.wait_state("question 1", lambda s: s["windows"] == ["Frm4"])
        self.assertEqual(state["question"], question)
        self.assertEqual(self.element("question").get_attribute("textContent"), question)
        # Too long for the wide layout's box of one line, which would cut it as the desktop's
        # does, it is shown whole in the narrow layout; the next question, of the sample file,
        # is in its box again.
        Readers.judged(self)
        self.assertEqual(self.driver.execute_script(_LOST)["lost"], [])
        self.assertFalse(Readers.wide_kept(self))
        self.click("Frm4-Option1")
        self.click("Frm4-Cmd4")
        self.wait_state("question 2", lambda s: s["question"] == QUESTIONS[1])
        Readers.judged(self)
        self.assertTrue(Readers.wide_kept(self))
        self.assertEqual(self.driver.execute_script(_LOST)["lost"], [])

    def test_a_short_file_ends_where_its_questions_do(self):
        # Two records: question 3 reads past the end, as NUL bytes, and the run goes on.
        with open(os.path.join(SITE, "q.txt"), "rb") as f:
            self.run_with(f.read(2 * 255))
        self.wait_state("question 1", lambda s: s["question"] == QUESTIONS[0])
        for n in (2, 3):
            self.answer(1)
            self.wait_state("Ок", lambda s: s["ok"])
            self.click("Frm4-Cmd4")
        state = self.wait_state("question 3", lambda s: not s["ok"])
        self.assertEqual(state["windows"], ["Frm4"])
        self.assertEqual(state["question"].strip("\0 "), "")


class Layout(PageTest):
    """The wide layout, as a desktop browser shows the page: the desktop's windows."""

    def test_windows_and_controls_stand_at_their_twips(self):
        self.open()
        self.assert_places("Frm1", ["Cmd1", "Lbl1"])
        self.assert_same_lines("Frm1")
        self.click("mnuTestSpravka")
        self.click("mnuTestSpravkaProgramm")
        self.wait_state("About", lambda s: "Frm2" in s["windows"])
        self.assert_places("Frm2", ["Label1", "Cmd1"])
        self.assert_same_lines("Frm2")
        self.click("Frm2-Cmd1")
        self.start_test(self.click)
        self.answer(2)
        self.wait_state("Ок", lambda s: s["ok"])
        self.assert_places("Frm4", ["Text1", "Cmd1", "Cmd4"] + [f"Option{i}" for i in range(1, 7)])
        # The answers in the desktop's dialog face, at its size.
        self.assert_same_lines("Frm4", [f"Frm4-Option{i}" for i in range(1, 7)])
        # The desktop's faces and sizes: the serif texts at 12 and 14.25 points, the controls
        # in the dialog face at 9.
        fonts = self.driver.execute_script("""
            const f = id => { const s = getComputedStyle(document.getElementById(id));
                              return [s.fontSize, s.fontWeight, s.fontStyle]; };
            return [f("Frm1-Lbl1"), f("Frm8-Label1"), f("Frm4-Option1"), f("Frm4-Text1")];""")
        self.assertEqual(fonts, [["16px", "400", "normal"], ["19px", "700", "italic"],
                                 ["12px", "400", "normal"], ["12px", "400", "normal"]])


# Every text shown and every target, as a phone shows them (sizes.js, shared likewise).
with open(os.path.join(HERE, "sizes.js"), encoding="utf-8") as f:
    _SIZES = f.read()


class Phone(PageTest):
    """The narrow layout: phones in both directions, by touch, and a desktop at 200 % zoom."""

    def emulate(self, width, height, touch=True, scale=3):
        self.browser.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                         deviceScaleFactor=scale, mobile=touch)
        self.browser.cdp("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5)

    def tap(self, id):
        self.driver.execute_script(
            "document.getElementById(arguments[0]).scrollIntoView({block: 'center'})", id)
        x, y, w, h = self.rect(id)
        point = [{"x": x + w / 2, "y": y + h / 2, "id": 1}]
        self.browser.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.browser.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def assert_legible(self, where):
        sizes = self.driver.execute_script(_SIZES)
        self.assertEqual(sizes["small"], [], f"{where}: text under 16 px")
        self.assertEqual(sizes["tight"], [], f"{where}: targets under 48 x 48 px")
        self.assertLessEqual(sizes["wide"], 0, f"{where}: wider than the viewport")

    def run_through(self, where, act, shots=False):
        self.open()
        self.assert_legible(f"{where}, the start window")
        if shots:
            self.shoot("phone-Frm1")
        act("Frm1-Cmd1")
        self.wait_state("question 1", lambda s: s["windows"] == ["Frm4"])
        for n, score in enumerate(answers_for(55), start=1):
            self.wait_state(f"question {n}", lambda s: s["question"] == QUESTIONS[n - 1]
                            and not s["ok"])
            act(f"Frm4-Option{score + 1}")
            self.wait_state("Ок", lambda s: s["ok"])
            if n == 1:
                self.assert_legible(f"{where}, a question with its answer")
                if shots:
                    self.shoot("phone-Frm4")
            act("Frm4-Cmd4")
        verdict = self.wait_state("the verdict", lambda s: s["windows"] == ["Frm6"])
        self.assert_legible(f"{where}, the verdict")
        if shots:
            self.shoot("phone-Frm6")
        act(verdict["focus"])
        self.assert_ended(0)
        self.assert_legible(f"{where}, the end")

    def test_phones_in_both_directions_by_touch(self):
        for width, height in ((320, 568), (390, 844), (844, 390)):
            with self.subTest(size=f"{width} x {height}"):
                self.emulate(width, height)
                self.run_through(f"{width} x {height}", self.tap, shots=width == 390)

    def test_a_desktop_at_200_percent_zoom(self):
        # 1280 x 800 at 200 %: a viewport of 640 x 400 CSS pixels, and a mouse.
        self.emulate(640, 400, touch=False, scale=2)
        self.run_through("1280 x 800 at 200 %", self.click)

    def test_the_page_never_stops_a_pinch(self):
        self.open()
        viewport = self.driver.execute_script(
            "return document.querySelector('meta[name=viewport]').content")
        self.assertEqual(viewport, "width=device-width")


# How each control shows the focus, or would: its outline, colours and shadow, computed; an answer's
# by its radio, and the question box's by the legend too, which a narrow window shows it in. Only
# what is on screen counts: the box a narrow window hides, the legend a wide one does.
with open(os.path.join(HERE, "lost.js"), encoding="utf-8") as f:
    _LOST = f.read()

# WCAG 2.2's text spacing (SC 1.4.12), as a reader's extension puts it in: past the page's
# policy, from the document's start, over the page's own style.
_SPACING = """
(() => {
  const style = document.createElement('style');
  style.textContent = '* { line-height: 1.5 !important; letter-spacing: 0.12em !important; ' +
                      'word-spacing: 0.16em !important; } p { margin-bottom: 2em !important; }';
  const add = () => (document.head || document.documentElement).appendChild(style);
  document.documentElement ? add() : addEventListener('readystatechange', add, {once: true});
})();
"""


class Readers(PageTest):
    """The page as each reader has set the browser: their font size, their minimum font size
    (Chromium's settings) and their spacing of text, in the narrow layout and the wide one,
    through every window: the start window, About, a question with its answer, each verdict,
    the error report. No text is lost anywhere (autotests/page/lost.js); a reader's font size
    grows the narrow layout's texts and targets with it, and the wide layout's windows whole,
    with the same line breaks; with no setting of theirs the wide layout stays."""

    # A phone, a wide desktop window, and a common laptop's, where a reader's 24 px makes the
    # wide windows larger than the viewport.
    LAYOUTS = {"narrow": (390, 844), "wide": (1280, 900), "laptop": (1024, 768),
               "small laptop": (800, 600)}

    def judged(self):
        """Waits for the page to have judged whether its texts fit: a text that did not is
        judged again once the page's faces have come and been drawn."""
        self.driver.execute_script("return new Promise(r => requestAnimationFrame("
                                   "() => requestAnimationFrame(r)))")
        wait_until(lambda: self.driver.execute_script(
            "return !('fitting' in document.documentElement.dataset)"), what="the page's layout")

    def wide_kept(self):
        return self.driver.execute_script(
            "return [...document.getElementById('page-style').sheet.cssRules]"
            ".find(r => r instanceof CSSMediaRule)"
            ".media.mediaText !== 'not all' && matchMedia('(min-width: 43.75em)').matches")

    def every_window(self, fonts=None, spacing=False, layout="wide", look=None):
        """What lost.js finds in each window, by its name, with the settings; look(where) is
        called in each window too."""
        found = {}
        own = self.browser, self.driver, self.site
        self.addCleanup(lambda: setattr(self, "driver", own[1]))
        for questions in (b"sample", "forbidden"):
            browser = Browser(fonts=fonts)
            self.addCleanup(browser.close)
            site = Site(SITE, questions)
            self.addCleanup(site.close)
            self.browser, self.driver, self.site = browser, browser.driver, site
            # Before it closes, its page's policy refused nothing it needed.
            self.addCleanup(lambda driver=browser.driver: self.assertEqual(
                [e["message"] for e in driver.get_log("browser")
                 if "Content Security Policy" in e["message"]], []))
            width, height = self.LAYOUTS[layout]
            browser.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                        deviceScaleFactor=1, mobile=False)
            if spacing:
                browser.cdp("Page.setBypassCSP", enabled=True)
                browser.cdp("Page.addScriptToEvaluateOnNewDocument", source=_SPACING)

            def note(where):
                self.judged()
                found[where] = self.driver.execute_script(_LOST)
                if look:
                    look(where)

            if questions == "forbidden":
                self.open()
                self.click("Frm1-Cmd1")
                self.wait_state("the report", lambda s: s["windows"] == ["error"])
                note("error")
                continue
            for total, verdict in ((10, "Frm8"), (30, "Frm5"), (60, "Frm6"), (90, "Frm7")):
                self.open()
                if verdict == "Frm8":
                    note("Frm1")
                    self.click("mnuTestSpravka")
                    self.click("mnuTestSpravkaProgramm")
                    self.wait_state("About", lambda s: "Frm2" in s["windows"])
                    note("Frm2")
                    self.click("Frm2-Cmd1")
                self.click("Frm1-Cmd1")
                self.wait_state("question 1", lambda s: s["windows"] == ["Frm4"])
                if verdict == "Frm8":
                    self.answer(3)
                    self.wait_state("Ок", lambda s: s["ok"])
                    note("Frm4")
                    self.click("Frm4-Cmd4")
                    first = 2
                    total -= 3
                else:
                    first = 1
                for score in answers_for(total)[: 21 - first]:
                    self.answer(score)
                    self.click("Frm4-Cmd4")
                self.wait_state(verdict, lambda s: s["windows"] == [verdict])
                note(verdict)
        self.browser, self.driver, self.site = own
        return found

    def answer(self, score):
        self.driver.execute_script(
            "document.querySelectorAll('#Frm4 input[type=radio]')[arguments[0]].click()", score)

    def test_a_readers_font_size_grows_the_page_with_it(self):
        kept = []
        reference = self.every_window(look=lambda where: kept.append((where, self.wide_kept())))
        self.assertEqual([where for where, wide in kept if not wide], [],
                         "the wide layout left with no setting of the reader's")
        kept.clear()
        grown = self.every_window(fonts={"default": 24},
                                  look=lambda where: kept.append((where, self.wide_kept())))
        self.assertEqual([where for where, wide in kept if not wide], [],
                         "the wide layout left where the grown windows fit")
        for where, seen in grown.items():
            with self.subTest(layout="wide", window=where):
                self.assertEqual(seen["lost"], [])
                sizes = dict((name, (w, h)) for name, w, h in reference[where]["windows"])
                for name, w, h in seen["windows"]:
                    self.assertAlmostEqual(w, 1.5 * sizes[name][0], delta=2, msg=name)
                    self.assertAlmostEqual(h, 1.5 * sizes[name][1], delta=2, msg=name)
                # The report names the site's address, whose port is each run's own.
                def breaks(lines):
                    return {w: [[re.sub(r"\d", "0", word) for word in text] for text in texts]
                            for w, texts in lines.items()}
                self.assertEqual(breaks(seen["lines"]), breaks(reference[where]["lines"]))
        for where in grown:
            print(f"{where} at 16 and 24 px:",
                  *(f"{n} {w:.1f} x {h:.1f}" for n, w, h in reference[where]["windows"]), "/",
                  *(f"{n} {w:.1f} x {h:.1f}" for n, w, h in grown[where]["windows"]), flush=True)

        def legible(where):
            sizes = self.driver.execute_script(_SIZES, 24, 72)
            self.assertEqual(sizes["small"], [], f"{where}: text under the reader's 24 px")
            self.assertEqual(sizes["tight"], [], f"{where}: targets under 72 x 72 px")
            self.assertLessEqual(sizes["wide"], 0, f"{where}: wider than the viewport")

        for where, seen in self.every_window(fonts={"default": 24}, layout="narrow",
                                             look=legible).items():
            with self.subTest(layout="narrow", window=where):
                self.assertEqual(seen["lost"], [])

    def test_a_wide_window_larger_than_the_viewport_goes_narrow(self):
        def whole(where):
            # From the page's top, where a narrow page that scrolled to About is whole.
            wider, cut = self.driver.execute_script("scrollTo(0, 0);" + Widths.FITS)
            self.assertEqual(cut, [], f"{where}: a window cut off")
            self.assertLessEqual(wider, 0, f"{where}: wider than the viewport")

        # Where the test window, in em as the windows are, is larger than the viewport: a
        # condition in px would keep these wide, and cut the window off at both sides.
        for size, layout in ((24, "laptop"), (32, "laptop"), (24, "small laptop")):
            for where, seen in self.every_window(fonts={"default": size}, layout=layout,
                                                 look=whole).items():
                with self.subTest(size=size, layout=layout, window=where):
                    self.assertEqual(seen["lost"], [])

    def opened(self, fonts=None, layout="wide"):
        """The start window in a browser of the test's own with the reader's fonts, judged."""
        self.use_browser(fonts=fonts)
        self.resize(*self.LAYOUTS[layout])
        self.browser.cdp("Page.setBypassCSP", enabled=True)
        self.open()
        self.judged()

    def resize(self, width, height):
        self.browser.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                         deviceScaleFactor=1, mobile=False)

    def test_a_style_put_in_after_load_is_judged_again(self):
        # As WCAG's own test for SC 1.4.12 (a bookmarklet) puts its spacing in, or a reader
        # switches on an extension, on a page already open; a style that makes only the texts
        # of several lines taller, whose buttons still fit; one for a text of the page alone.
        # Each as a style element, and as a style sheet linked in, as some extensions put theirs.
        put_in = {
            "style": "const s = document.createElement('style'); s.id = 'reader';"
                     "s.textContent = arguments[0]; document.head.appendChild(s)",
            "link": "const l = document.createElement('link'); l.id = 'reader';"
                    "l.rel = 'stylesheet'; l.href = 'data:text/css,' + encodeURIComponent(arguments[0]);"
                    "document.head.appendChild(l)"}
        for what, style, how in (
                ("text spacing", "* { line-height: 1.5 !important; letter-spacing: 0.12em "
                                 "!important; word-spacing: 0.16em !important; } "
                                 "p { margin-bottom: 2em !important; }", "style"),
                ("taller lines", "p { line-height: 2 !important; }", "style"),
                # A reader's own style for this site, as Stylus keeps one: its texts larger.
                ("the site's text larger", "#Frm1 .text { font-size: 1.25rem !important; }",
                 "style"),
                ("the site's text larger, linked", "#Frm1 .text { font-size: 1.25rem !important; }",
                 "link")):
            with self.subTest(style=what):
                self.opened()
                self.assertTrue(self.wide_kept())
                self.driver.execute_script(put_in[how], style)
                self.judged()
                self.assertEqual(self.driver.execute_script(_LOST)["lost"], [])
                self.assertFalse(self.wide_kept())
                # Switched off again: the wide layout comes back.
                self.driver.execute_script("document.getElementById('reader').remove()")
                self.judged()
                self.assertTrue(self.wide_kept())
                self.assertEqual(self.driver.execute_script(_LOST)["lost"], [])

    def test_a_viewport_that_changes_is_judged_again(self):
        # Opened too small for the wide layout, at a minimum size that its texts outgrow;
        # then made large enough, and small and large again.
        self.opened(fonts={"minimum": 20}, layout="narrow")
        for width, height in ((1280, 900), (600, 800), (1280, 900)):
            with self.subTest(viewport=f"{width} x {height}"):
                self.resize(width, height)
                self.judged()
                self.assertEqual(self.driver.execute_script(_LOST)["lost"], [])
                self.assertFalse(self.wide_kept())

    def test_going_narrow_keeps_the_reader_where_they_were(self):
        # The narrow layout the page chose at a wide viewport, longer than the viewport; the
        # page judges again as the viewport changes, trying the wide layout first, unseen.
        self.opened(fonts={"minimum": 20}, layout="wide")
        self.resize(1280, 480)
        self.judged()
        self.click("Frm1-Cmd1")
        self.wait_state("question 1", lambda s: s["windows"] == ["Frm4"])
        self.judged()
        self.assertFalse(self.wide_kept())
        at = self.driver.execute_script("scrollTo(0, innerHeight); return scrollY")
        self.assertGreater(at, 20, "the narrow layout is hardly longer than the viewport")
        self.resize(1300, 480)
        self.judged()
        self.assertFalse(self.wide_kept())
        self.assertEqual(self.driver.execute_script("return scrollY"), at)

    def test_no_text_is_lost_with_a_readers_minimum_size_or_spacing(self):
        for setting, options in (("minimum 20 px", {"fonts": {"minimum": 20}}),
                                 ("text spacing", {"spacing": True})):
            for layout in self.LAYOUTS:
                for where, seen in self.every_window(layout=layout, **options).items():
                    with self.subTest(setting=setting, layout=layout, window=where):
                        self.assertEqual(seen["lost"], [])


_LOOKS = """
const seen = e => { const r = e.getBoundingClientRect();
                    return r.width > 2 && r.height > 2 && getComputedStyle(e).opacity !== '0'; };
return Object.fromEntries(arguments[0].map(id => {
  const e = document.getElementById(id);
  const parts = [e.matches('label') ? e.querySelector('input') : e];
  if (id === 'Frm4-Text1')
    parts.push(document.getElementById('question'));
  return [id, parts.filter(seen).map(p => { const s = getComputedStyle(p);
    return [s.outlineStyle, s.outlineWidth, s.outlineColor, s.backgroundColor, s.color,
            s.boxShadow, s.borderColor]; })];
}));"""


with open(os.path.join(HERE, "contrast.js"), encoding="utf-8") as f:
    _CONTRAST = f.read()


class Schemes(PageTest):
    """The reader's colour scheme. Dark: a dark desk and dark windows in both layouts, every
    text at least 7:1 against what lies behind it, on nothing brighter than a luminance of 0.2,
    every border and focus ring at least 3:1 (contrast.js); axe finds nothing; forced colours
    win over it. Light, or none asked for: the page as it was, pixel for pixel."""

    LAYOUTS = {"wide": (1024, 768), "narrow": (390, 844)}
    # The dark scheme's own colours, none of which forced colours leave.
    DARK = ["rgb(18, 38, 58)", "rgb(32, 32, 32)", "rgb(51, 51, 51)", "rgb(240, 240, 240)",
            "rgb(17, 17, 17)", "rgb(59, 59, 59)"]

    def scheme(self, value, forced=False):
        features = [{"name": "prefers-color-scheme", "value": value}] if value else []
        if forced:
            features.append({"name": "forced-colors", "value": "active"})
        self.browser.cdp("Emulation.setEmulatedMedia", features=features)

    def press(self, id):
        # By the page's own click, not the pointer's: the focus then shows as from the keys.
        self.driver.execute_script("document.getElementById(arguments[0]).click()", id)

    def every_window(self, look):
        """look(where) in each window and state: the start window, its menu, About, a question
        with its answer, each verdict, the end, the error report and a refused download."""
        self.open()
        look("Frm1")
        self.press("mnuTestSpravka")
        self.wait_state("the menu", lambda s: s["menu"])
        look("the menu")
        self.press("mnuTestSpravkaProgramm")
        self.wait_state("About", lambda s: "Frm2" in s["windows"])
        look("Frm2")
        self.press("Frm2-Cmd1")
        for total, verdict in ((10, "Frm8"), (30, "Frm5"), (60, "Frm6"), (90, "Frm7")):
            if verdict != "Frm8":
                self.open()
            self.press("Frm1-Cmd1")
            self.wait_state("question 1", lambda s: s["windows"] == ["Frm4"])
            for n, score in enumerate(answers_for(total), start=1):
                Readers.answer(self, score)
                self.wait_state("Ок", lambda s: s["ok"])
                if n == 1 and verdict == "Frm8":
                    look("Frm4")
                self.press("Frm4-Cmd4")
            self.wait_state(verdict, lambda s: s["windows"] == [verdict])
            look(verdict)
        self.press("Frm7-Cmd1")
        self.wait_state("the end", lambda s: s["windows"] == ["ended"])
        look("the end")
        self.site.forbidden.add("q.txt")
        self.open()
        self.press("Frm1-Cmd1")
        self.wait_state("the report", lambda s: s["windows"] == ["error"])
        look("error")
        self.site.forbidden.clear()
        self.browser.cdp("Network.clearBrowserCache")
        self.site.forbidden.add(shipped("express-test.wasm"))
        self.open(ready=False)
        self.wait_state("the refusal", lambda s: s["focus"] == "retry")
        look("a refused download")
        self.site.forbidden.clear()

    def test_the_dark_scheme_in_every_window(self):
        self.axe, self.RULES = axe_core(), Accessibility.RULES
        self.scheme("dark")
        for layout, (width, height) in self.LAYOUTS.items():
            Phone.emulate(self, width, height, touch=False, scale=1)
            table = []

            def look(where):
                self.assertEqual(self.driver.execute_script(
                    "return getComputedStyle(document.documentElement).colorScheme"), "dark")
                seen = self.driver.execute_script(_CONTRAST)
                with self.subTest(layout=layout, window=where):
                    self.assertEqual([t for t in seen["texts"] if t[1] < 7 or t[2] > 0.2], [])
                    self.assertEqual([b for b in seen["borders"] if b[1] < 3], [])
                    self.assertEqual([r for r in seen["rings"] if r[1] == "none" or r[2] < 2
                                      or r[3] < 3], [])
                table.append((where, min(t[1] for t in seen["texts"]),
                              max(t[2] for t in seen["texts"]),
                              min((b[1] for b in seen["borders"]), default=None),
                              min((r[3] for r in seen["rings"]), default=None)))
                Accessibility.assert_clean(self, f"{where}, dark, {layout}")
                if layout == "wide" or where in ("Frm1", "Frm4"):
                    self.shoot(f"dark-{layout}-{where.replace(' ', '-')}")

            self.every_window(look)
            for row in table:
                print(f"dark, {layout}: {row[0]}: texts at least {row[1]}:1 on at most "
                      f"{row[2]}; borders at least {row[3]}:1; focus at least {row[4]}:1",
                      flush=True)

    def test_forced_colours_win_over_the_dark_scheme(self):
        self.scheme("dark", forced=True)
        for layout, (width, height) in self.LAYOUTS.items():
            Phone.emulate(self, width, height, touch=False, scale=1)

            def look(where):
                colours = self.driver.execute_script(
                    "return [...document.querySelectorAll('html, .window, .window *')]"
                    ".flatMap(e => [getComputedStyle(e).backgroundColor, getComputedStyle(e).color])")
                with self.subTest(layout=layout, window=where):
                    self.assertEqual(sorted(set(colours) & set(self.DARK)), [])

            self.every_window(look)

    def test_light_and_none_asked_for_are_the_same_to_the_pixel(self):
        for layout, (width, height) in self.LAYOUTS.items():
            shots = {}
            for value in (None, "light"):
                self.scheme(value)
                Phone.emulate(self, width, height, touch=False, scale=1)

                def look(where):
                    # No caret, which blinks.
                    self.driver.execute_script(
                        "document.activeElement?.matches('input[type=text]') && "
                        "document.activeElement.blur()")
                    shots.setdefault(where, []).append(self.driver.get_screenshot_as_png())

                self.every_window(look)
            for where, (none, light) in shots.items():
                with self.subTest(layout=layout, window=where):
                    self.assertTrue(none == light, "not the same pixels")


class Focus(PageTest):
    """Where the keys put the focus, it can be seen (WCAG 2.4.7), in both layouts: each control
    reached by keys looks otherwise than it does without the focus."""

    def test_the_focus_can_be_seen_wherever_the_keys_put_it(self):
        for layout, width, height in (("wide", 1024, 768), ("narrow", 600, 800)):
            with self.subTest(layout=layout):
                Phone.emulate(self, width, height, touch=False, scale=1)
                self.walk_by_keys()

    def test_with_forced_colours_too(self):
        # Windows' contrast themes, as Chromium forces their colours: the page's own colours
        # give way to the system's, and the menus' highlight with them; the focus still shows.
        self.browser.cdp("Emulation.setEmulatedMedia",
                         features=[{"name": "forced-colors", "value": "active"}])
        for layout, width, height in (("wide", 1024, 768), ("narrow", 600, 800)):
            with self.subTest(layout=layout):
                Phone.emulate(self, width, height, touch=False, scale=1)
                self.open()
                self.assertTrue(self.driver.execute_script(
                    "return matchMedia('(forced-colors: active)').matches"))
                self.walk_by_keys(highlighted=False)

    # The page's own races, brought about on purpose where the engine that lost them (WebKit)
    # cannot be made to lose them on demand: what the page does whatever order its events come
    # in. Each held the page's mend only by the machine's speed before.
    def test_the_start_button_has_the_focus_where_the_test_is_ready_before_any_frame(self):
        # No frame ever comes to the page's script: the program is ready first, as WebKit may
        # draw the page's first frame after it.
        self.browser.cdp("Page.addScriptToEvaluateOnNewDocument",
                         source="window.requestAnimationFrame = () => 0;")
        self.open()
        self.assertEqual(self.state()["focus"], "Frm1-Cmd1")

    # The order of a key, the frames drawn for the page and the question's focus.
    ORDER = """
        window.__order = [];
        const frame = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = callback => frame(time => {
          window.__order.push('frame');
          callback(time);
        });
        addEventListener('keydown', () => window.__order.push('key'), true);
        addEventListener('focusin', ({target}) =>
          target.id === 'Frm4-Text1' && window.__order.push('focus'), true);"""

    def test_the_question_has_the_focus_once_a_frame_has_been_drawn_after_the_key(self):
        # WebKit tells a screen reader of the caret a layout puts in the box before the focus
        # given while the key is handled, and Orca then says nothing: the focus comes once the
        # page has been drawn, at the start and after «Ок», whatever the key's handling lays out.
        self.browser.cdp("Page.addScriptToEvaluateOnNewDocument", source=self.ORDER)
        self.open()

        def pressed(what):
            self.driver.execute_script("window.__order.length = 0")
            self.keys(" ")
            self.wait_state(f"the question's focus after {what}",
                            lambda s: s["focus"] == "Frm4-Text1")
            order = self.driver.execute_script("return window.__order")
            self.assertIn("focus", order, what)
            before = order[:order.index("focus")]
            self.assertIn("key", before, what)
            self.assertIn("frame", before[before.index("key"):], f"{what}: {order}")

        pressed("«Перейти к тесту»")
        for n in range(1, 4):
            self.answer(n % 6)
            self.wait_state("«Ок»", lambda s: s["ok"])
            self.driver.execute_script("document.getElementById('Frm4-Cmd4').focus()")
            pressed(f"«Ок» of question {n}")

    def walk_by_keys(self, highlighted=True):
        BACK = "Shift+Tab"
        looks = {}  # id: {True: its looks with the focus, False: without}

        def sample(*ids):
            focus = self.state()["focus"]
            for id, look in self.driver.execute_script(_LOOKS, list(ids)).items():
                self.assertTrue(look, f"{id} is not on screen")
                looks.setdefault(id, {True: [], False: []})[id == focus].append(look)

        def key(*keys, to):
            for k in keys:
                if k == BACK:
                    self.shift_tab()
                else:
                    self.keys(k)
            self.wait_state(f"the focus on {to}", lambda s: s["focus"] == to)

        def blur():
            self.driver.execute_script("document.activeElement.blur()")

        start = ("mnuTestExit", "mnuTestSpravka", "Frm1-Cmd1")
        self.open()
        key(BACK, to="mnuTestExit")
        sample(*start)
        key(Keys.RIGHT, to="mnuTestSpravka")
        sample(*start)
        key(Keys.TAB, to="Frm1-Cmd1")
        sample(*start)
        key(BACK, Keys.RIGHT, Keys.DOWN, to="mnuTestSpravkaProgramm")
        sample("mnuTestSpravkaProgramm")
        # The menu stays open without the focus; then the focus back, for the item's letter.
        blur()
        self.assertTrue(self.state()["menu"])
        sample("mnuTestSpravkaProgramm")
        self.driver.execute_script("document.getElementById('mnuTestSpravkaProgramm').focus()")
        key(texts("Frm1", "menuitem")[2][1].lower(), to="Frm2-Cmd1")
        sample("Frm2-Cmd1", "Frm1-Cmd1")
        key(BACK, to="Frm1-Cmd1")
        sample("Frm2-Cmd1", "Frm1-Cmd1")
        key(" ", to="Frm4-Text1")
        # An answer is compared with itself unchosen, or chosen, alone.
        sample("Frm4-Text1", "Frm4-Option1", "Frm4-Cmd1")
        key(Keys.TAB, to="Frm4-Option1")
        sample("Frm4-Text1", "Frm4-Option1", "Frm4-Cmd1")
        key(Keys.DOWN, Keys.DOWN, to="Frm4-Option3")
        self.wait_state("Ок", lambda s: s["ok"])
        sample("Frm4-Text1", "Frm4-Option3", "Frm4-Cmd1", "Frm4-Cmd4")
        key(Keys.TAB, to="Frm4-Cmd1")
        sample("Frm4-Text1", "Frm4-Option3", "Frm4-Cmd1", "Frm4-Cmd4")
        key(Keys.TAB, to="Frm4-Cmd4")
        sample("Frm4-Text1", "Frm4-Option3", "Frm4-Cmd1", "Frm4-Cmd4")
        self.keys(" ")
        for n in range(2, 21):
            self.wait_state(f"question {n}", lambda s: s["question"] == QUESTIONS[n - 1])
            key(Keys.TAB, " ", to="Frm4-Option1")
            self.wait_state("Ок", lambda s: s["ok"])
            key(Keys.TAB, Keys.TAB, " ", to="Frm8-Cmd1" if n == 20 else "Frm4-Text1")
        # The verdict and the end have one control each: each without the focus by a blur.
        for control, then in (("Frm8-Cmd1", "again"), ("again", None)):
            sample(control)
            blur()
            sample(control)
            if then:
                self.driver.execute_script(f"document.getElementById('{control}').focus()")
                key(" ", to=then)
        for id, (focused, unfocused) in ((id, (l[True], l[False])) for id, l in looks.items()):
            self.assertTrue(focused and unfocused, f"{id} with and without the focus")
            for look in focused:
                self.assertNotIn(look, unfocused, f"{id}: the focus on it cannot be seen")
                # The menus' items are highlighted, as the desktop's are, not only outlined.
                if highlighted and id.startswith("mnu"):
                    background = [part[3] for part in look]
                    self.assertNotIn(background, [[part[3] for part in u] for u in unfocused],
                                     f"{id}: not highlighted")


class Widths(PageTest):
    """Every width between a phone's and a wide desktop window's: nothing wider than the
    viewport, and no window cut off, in each state of the page."""

    FITS = """
        const cut = [];
        for (const w of document.querySelectorAll('.window, #ended')) {
          const r = w.getBoundingClientRect();
          if (r.width && (r.left < -0.5 || r.right > innerWidth + 0.5 || r.top < -0.5))
            cut.push([w.id, Math.round(r.left), Math.round(r.right), Math.round(r.top)]);
        }
        return [document.documentElement.scrollWidth - innerWidth, cut];"""

    def sweep(self, where):
        for width in range(320, 1281, 40):
            Phone.emulate(self, width, 800, touch=False, scale=1)
            wider, cut = self.driver.execute_script(self.FITS)
            self.assertLessEqual(wider, 0, f"{where} at {width} px: wider than the viewport")
            self.assertEqual(cut, [], f"{where} at {width} px: a window cut off")

    def test_every_width_from_a_phone_to_a_desktop(self):
        self.open()
        self.click("mnuTestSpravka")
        self.click("mnuTestSpravkaProgramm")
        self.wait_state("About", lambda s: s["windows"] == ["Frm1", "Frm2"])
        self.sweep("the start window and About")
        self.browser.cdp("Emulation.clearDeviceMetricsOverride")
        self.click("Frm2-Cmd1")
        self.start_test(self.click)
        self.answer(5)
        self.wait_state("Ок", lambda s: s["ok"])
        self.sweep("a question with its answer")
        self.browser.cdp("Emulation.clearDeviceMetricsOverride")
        self.click("Frm4-Cmd4")
        verdict = self.answer_all(100, self.answer, lambda: self.click("Frm4-Cmd4"), first=2)
        self.sweep("the verdict")
        self.browser.cdp("Emulation.clearDeviceMetricsOverride")
        self.click(verdict["focus"])
        self.assert_ended(0)
        self.sweep("the end of the run")


class ImpatientBrowser(Browser):
    """Chromium whose driver does not wait for the page's load, which waits for its scripts."""

    def __init__(self):
        super().__init__(waits_for_load=False)


class Loading(PageTest):
    """The program comes after the page: a press that comes first waits for it, and a download
    that stops or is refused is said, heard, and offers to try again."""

    engine = ImpatientBrowser

    def alerts(self, role="alert"):
        """What the accessibility tree gives as alerts (or another live role), as a screen
        reader hears them."""
        nodes = self.browser.cdp("Accessibility.getFullAXTree")["nodes"]
        by_id = {n["nodeId"]: n for n in nodes}

        def words(node):
            own = node.get("name", {}).get("value", "")
            return own or " ".join(words(by_id[c]) for c in node.get("childIds", []) if c in by_id)

        return [words(n).strip() for n in nodes
                if not n.get("ignored") and n.get("role", {}).get("value") == role]

    def assert_trouble(self, said):
        state = self.wait_state("the page to say so", lambda s: s["focus"] == "retry")
        self.assertEqual(state["windows"], ["Frm1"])
        shown_text = self.element("trouble-text").text
        self.assertTrue(shown_text.startswith(said), shown_text)
        self.assertEqual(wait_until(lambda: self.alerts(), what="an alert"), [shown_text])

    def test_a_press_before_the_program_has_come_starts_it_when_it_comes(self):
        go_on, = self.site.hold(shipped("express-test.wasm"))
        self.open(ready=False)
        self.wait_state("the start window", lambda s: s["focus"] == "Frm1-Cmd1")
        self.click("Frm1-Cmd1")
        state = self.wait_state("the wait", lambda s: not s["ready"])
        self.assertEqual(state["windows"], ["Frm1"])
        self.assertTrue(self.element("waiting").is_displayed())
        self.assertEqual(self.element("Frm1-Cmd1").get_attribute("aria-busy"), "true")
        go_on.set()
        state = self.wait_state("question 1", lambda s: s["windows"] == ["Frm4"])
        self.assertEqual(state["question"], QUESTIONS[0])
        self.assertEqual(state["focus"], "Frm4-Text1")

    def test_a_press_before_the_page_script_has_come_is_kept(self):
        # The page as a slow link brings it: up to its script, which ends it, then nothing for a
        # while. Sent as it is, so that where it stops is where the script begins.
        for suffix in (".br", ".gz"):
            os.remove(os.path.join(self.site.folder, "index.html" + suffix))
        with open(os.path.join(self.site.folder, "index.html"), "rb") as f:
            page = f.read()
        go_on, = self.site.hold("index.html", page.rindex(b"<script>") / len(page))
        self.driver.get(self.site.origin + "/index.html")
        wait_until(lambda: self.driver.find_elements(By.ID, "Frm1-Cmd1"), what="the start button")
        self.element("Frm1-Cmd1").click()
        go_on.set()
        state = self.wait_state("question 1", lambda s: s["windows"] == ["Frm4"])
        self.assertEqual(state["question"], QUESTIONS[0])
        # Taken once: the address is the page's own again, and a reload shows the start window.
        self.assertEqual(self.driver.current_url, self.site.origin + "/index.html")

    def test_a_download_that_stops_is_said_and_heard(self):
        self.site.hold(shipped("express-test.wasm"))
        self.open(ready=False)
        self.assert_trouble("Загрузка остановилась")
        self.shoot("stalled")

    def test_a_refused_download_is_said_and_heard(self):
        self.site.forbidden.add(shipped("express-test.wasm"))
        self.open(ready=False)
        self.assert_trouble("Не удалось загрузить тест")

    def test_a_menu_bar_whose_script_cannot_come_says_so(self):
        """The menu bar's items work once its script has run. Refused, or changed on the way
        (a proxy that rewrites scripts, which the script's digest turns away), they stay
        offered as unavailable and do nothing, the reader is told so, nothing moves, and the
        test runs all the same."""
        bar = ("mnuTestExit", "mnuTestSpravka")
        # Every shift of the layout from the page's first bytes on.
        self.browser.cdp("Page.addScriptToEvaluateOnNewDocument", source="""
            window.__shifts = [];
            new PerformanceObserver(list => window.__shifts.push(...list.getEntries().map(
                e => e.value))).observe({type: 'layout-shift', buffered: true});""")
        self.open()
        self.assertEqual([self.element(i).get_attribute("aria-disabled") for i in bar],
                         [None, None])
        self.assertEqual(self.element("menus-note").text, "")
        self.assertEqual([said for said in self.alerts("status") if said], [])
        script = shipped("menus.js")
        path = os.path.join(self.site.folder, script)
        with open(path, "rb") as f:
            built = f.read()
        for how in ("refused", "changed"):
            with self.subTest(how=how):
                self.browser.cdp("Network.clearBrowserCache")
                if how == "refused":
                    self.site.forbidden.add(script)
                else:
                    self.site.forbidden.clear()
                    for suffix in (".br", ".gz"):
                        if os.path.exists(path + suffix):
                            os.remove(path + suffix)
                    with open(path, "wb") as f:
                        f.write(built.replace(b'"use strict";', b'"use strict";;', 1))
                self.open()
                note = wait_until(lambda: self.element("menus-note").text,
                                  what="the note that the menu is unavailable")
                self.assertEqual(note, "Меню недоступно: обновите страницу.")
                self.assertEqual(self.element("menus-note").get_attribute("role"), "status")
                self.assertEqual(wait_until(lambda: self.alerts("status"), what="the status"),
                                 [note])
                self.assertEqual([self.element(i).get_attribute("aria-disabled") for i in bar],
                                 ["true", "true"])
                self.assertEqual(self.element("mnuTestExit").value_of_css_property("color"),
                                 "rgba(109, 109, 109, 1)")
                self.click("mnuTestExit")
                self.assertEqual(self.state()["status"], None)
                self.driver.execute_script("return new Promise(r => requestAnimationFrame("
                                           "() => requestAnimationFrame(r)))")
                self.assertEqual(self.driver.execute_script("return window.__shifts"), [])
                self.start_test(self.click)

    def test_a_browser_without_webassembly_is_told_what_it_needs(self):
        # The page's own check, as a browser without WebAssembly meets it.
        self.browser.cdp("Page.addScriptToEvaluateOnNewDocument",
                         source="delete globalThis.WebAssembly")
        self.open(ready=False)
        self.wait_state("the page to say so", lambda s: self.element("trouble").is_displayed())
        self.assertIn("WebAssembly", self.element("trouble-text").text)
        self.assertFalse(self.element("retry").is_displayed())

    def test_without_javascript_the_page_says_what_it_needs(self):
        self.browser.cdp("Emulation.setScriptExecutionDisabled", value=True)
        self.driver.get(self.site.origin + "/index.html")
        body = self.driver.find_element(By.TAG_NAME, "body").text
        self.assertIn(text("Frm1", "button"), body)  # the start window, as HTML alone
        self.assertIn("нужен браузер, в котором включены JavaScript и WebAssembly", body)


class Privacy(PageTest):
    def test_nothing_leaves_the_page(self):
        self.open()
        self.start_test(self.click)
        verdict = self.answer_all(60, self.answer, lambda: self.click("Frm4-Cmd4"))
        self.click(verdict["focus"])
        self.assert_ended(0)
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            # The requests of the page, not of the browser's own pages.
            if message["method"] == "Network.requestWillBeSent" and \
                    message["params"].get("documentURL", "").startswith(self.site.origin + "/"):
                url = message["params"]["request"]["url"]
                self.assertTrue(url.startswith(self.site.origin + "/"), url)
        # The serif faces come only for the wide layout on a system without Times New Roman.
        faces = {"/" + shipped("serif.woff2"), "/" + shipped("serif-bold-italic.woff2")}
        self.assertEqual(sorted(set(self.site.requests()) - faces),
                         sorted(["/index.html", "/q.txt"] + [
                             "/" + shipped(name) for name in
                             ("express-test.png", "express-test.wasm", "menus.js")]))
        self.assertEqual(self.driver.get_cookies(), [])
        storage = self.driver.execute_script(
            "return (async () => [localStorage.length, sessionStorage.length,"
            " (await indexedDB.databases()).length])()")
        self.assertEqual(storage, [0, 0, 0])

    def test_the_page_refuses_every_other_origin(self):
        other = socket.create_server(("127.0.0.1", 0))
        self.addCleanup(other.close)
        other.settimeout(0)
        address = f"http://127.0.0.1:{other.getsockname()[1]}/"
        self.open()
        outcome = self.driver.execute_async_script("""
            const [address, done] = arguments;
            const fetched = fetch(address + "data").then(() => "answered", error => error.name);
            const shown = new Promise(resolve => {
              const image = new Image();
              image.onload = () => resolve("shown");
              image.onerror = () => resolve("refused");
              image.src = address + "image.png";
            });
            // A style the page does not carry: the policy allows its own alone, by its hash.
            const style = document.createElement("style");
            style.textContent = "body { visibility: hidden }";
            document.head.append(style);
            const styled = getComputedStyle(document.body).visibility === "hidden"
              ? "styled" : "refused";
            Promise.all([fetched, shown]).then(outcomes => done([...outcomes, styled]));
        """, address)
        self.assertEqual(outcome, ["TypeError", "refused", "refused"])
        with self.assertRaises(BlockingIOError):
            other.accept()
        refused = self.policy_violations()
        for directive in ("connect-src", "img-src"):
            self.assertTrue(any(directive in m and address in m for m in refused),
                            f"{directive}: {refused}")
        self.assertTrue(any("style-src" in m for m in refused), refused)


def axe_core():
    axe = os.environ.get("EXPRESS_AXE", "")
    if not os.path.isfile(axe):
        raise AssertionError(f"axe-core is missing ({axe!r}): scripts/test.sh --web "
                             "installs it from npm")
    with open(axe, encoding="utf-8") as f:
        return f.read()


class Accessibility(PageTest):
    """axe-core (pinned, from npm) finds nothing in any window or state of the page."""

    RULES = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa", "best-practice"]

    def setUp(self):
        super().setUp()
        self.axe = axe_core()

    def assert_clean(self, state):
        self.driver.execute_script(self.axe)
        found = self.driver.execute_async_script(
            "const [rules, done] = arguments;"
            "axe.run(document, {runOnly: {type: 'tag', values: rules}})"
            ".then(r => done(r.violations.map(v => [v.id, v.nodes.map(n => n.target.join(' '))])),"
            "      e => done([['axe failed', [String(e)]]]));", self.RULES)
        self.assertEqual(found, [], state)

    def test_every_window_and_state(self):
        self.open()
        self.assert_clean("the start window")
        self.click("mnuTestSpravka")
        self.wait_state("the menu", lambda s: s["focus"] == "mnuTestSpravkaProgramm")
        self.assert_clean("the menu open")
        self.click("mnuTestSpravkaProgramm")
        self.wait_state("About", lambda s: "Frm2" in s["windows"])
        self.assert_clean("About")
        self.click("Frm2-Cmd1")
        self.start_test(self.click)
        self.assert_clean("a question without an answer")
        self.answer(4)
        self.wait_state("Ок", lambda s: s["ok"])
        self.assert_clean("a question with an answer")
        for total, name in BANDS[::2]:
            with self.subTest(verdict=name):
                self.open()
                self.click("Frm1-Cmd1")
                last = iter(range(1, 21))
                verdict = self.answer_all(total, self.answer, lambda: self.confirm_held(
                    next(last) == 20))
                self.assertEqual(self.state()["windows"], [name])
                self.assert_clean(name)
        self.click(verdict["focus"])
        self.assert_ended(0)
        self.assert_clean("the end of the run")

    def confirm_held(self, last):
        """«Ок»; after the last question, the page's timers held as it goes to the verdict, so
        that axe looks while the window it leaves still stays for the screen reader."""
        if not last:
            self.click("Frm4-Cmd4")
            return
        self.driver.execute_script(
            "window.__held = []; window.__setTimeout = setTimeout;"
            "window.setTimeout = (f, ms) => __held.push([f, ms]);")
        self.click("Frm4-Cmd4")
        # Only what the press set is held: axe has timers of its own.
        self.assertTrue(self.driver.execute_script(
            "window.setTimeout = __setTimeout;"
            "return !!document.querySelector('#Frm4.leaving')"), "the test window left at once")
        self.assert_clean("a verdict as it opens")
        self.driver.execute_script("__held.forEach(([f, ms]) => setTimeout(f, ms));")

    def test_the_page_says_the_language_of_its_texts(self):
        # A screen reader picks its voice by it: the texts are Russian, whatever the browser's.
        self.open()
        langs, cyrillic, latin = self.driver.execute_script("""
            // The texts of the page, less its script, which is no text to be read.
            const body = document.body.cloneNode(true);
            body.querySelectorAll('script').forEach(script => script.remove());
            const text = body.textContent;
            return [[...document.querySelectorAll('[lang]')].map(e => [e.tagName, e.lang]),
                    (text.match(/[а-яё]/gi) || []).length, text.match(/[a-z]+/gi) || []];""")
        self.assertEqual(langs, [["HTML", "ru"]])
        self.assertGreater(cyrillic, 10 * len("".join(latin)), latin)

    def test_the_reports(self):
        self.site.forbidden.add("q.txt")
        self.open()
        self.click("Frm1-Cmd1")
        self.wait_state("the report", lambda s: s["windows"] == ["error"])
        self.assert_clean("the question file's report")
        # The browser keeps the program it has for good: one it has not, refused.
        self.browser.cdp("Network.clearBrowserCache")
        self.site.forbidden.add(shipped("express-test.wasm"))
        self.open(ready=False)
        self.wait_state("the page to say so", lambda s: s["focus"] == "retry")
        self.assert_clean("a refused download")
        self.site.forbidden.clear()
        self.site.hold(shipped("express-test.wasm"))
        self.open(ready=False)
        self.wait_state("the page to say so", lambda s: s["focus"] == "retry")
        self.assertTrue(self.element("trouble-text").text.startswith("Загрузка остановилась"))
        self.assert_clean("a stalled download")


class PhoneFontsBrowser(Browser):
    """Chromium with a phone's fonts: no Times New Roman, and nothing that stands in for it."""

    def __init__(self):
        super().__init__(phone_fonts=True)


class Faces(PageTest):
    """The serif faces the site carries for a system without Times New Roman, here a phone's
    fonts: cut down, yet with every character a question file and the fixed texts can hold (one
    missing would be an empty box on a phone alone), under a name of their own, and taken by the
    browser where the wide layout breaks its lines as the desktop does, and only there."""

    engine = PhoneFontsBrowser

    def test_only_the_wide_layout_downloads_the_faces_and_uses_them(self):
        with open(os.path.join(SITE, "index.html"), encoding="utf-8") as f:
            family = re.search(r'@font-face \{ font-family: "([^"]+)"', f.read()).group(1)
        faces = {"/" + shipped("serif.woff2"), "/" + shipped("serif-bold-italic.woff2")}
        for layout in ("narrow", "wide"):
            with self.subTest(layout=layout):
                # The run before is left first: made wide, its last window asks for the regular
                # face itself, and the page after may be served by that request, which the site
                # saw before its count began.
                self.driver.get("about:blank")
                if layout == "narrow":
                    Phone.emulate(self, 390, 844)
                else:
                    self.browser.cdp("Emulation.clearDeviceMetricsOverride")
                    self.browser.cdp("Emulation.setTouchEmulationEnabled", enabled=False)
                self.browser.cdp("Network.clearBrowserCache")
                self.site.server.requests.clear()
                self.open()
                used = [self.font_of("#Frm1-Lbl1")]
                self.start_test(self.click)
                verdict = self.answer_all(0, self.answer, lambda: self.click("Frm4-Cmd4"))
                used.append(self.font_of("#Frm8-Label1"))
                asked = faces & set(self.site.requests())
                if layout == "narrow":
                    self.assertEqual(asked, set())
                    self.assertEqual([custom for _, custom in used], [False, False], used)
                else:
                    self.assertEqual(asked, faces)
                    self.assertEqual(used, [(family, True), (family, True)])
                self.click(verdict["focus"])

    def test_a_face_that_comes_late_is_waited_for(self):
        # The page's faces held back on the way, as on a slow network: the face that stands in
        # for them meanwhile is wider, and the start window's texts outgrow their places in it.
        # The page waits for its own before it judges, and the wide layout stays.
        browser = self.use_browser(phone_fonts=True, waits_for_load=False)
        faces = [shipped("serif.woff2"), shipped("serif-bold-italic.woff2")]
        go_on = [self.site.hold(face)[0] for face in faces]
        browser.driver.get(self.site.origin + "/index.html")
        wait_until(lambda: "/" + faces[0] in self.site.requests(), what="the face asked for")
        for _ in range(3):
            browser.driver.execute_script("return new Promise(r => requestAnimationFrame("
                                          "() => requestAnimationFrame(r)))")
        waiting = self.driver.execute_script(
            "return ['fitting' in document.documentElement.dataset, document.fonts.status]")
        self.assertEqual(waiting, [True, "loading"])
        self.assertTrue(Readers.wide_kept(self), "narrow before the face came")
        for go in go_on:
            go.set()
        Readers.judged(self)
        self.assertTrue(Readers.wide_kept(self), "narrow once the face came")
        self.assertEqual(self.driver.execute_script(_LOST)["lost"], [])
        self.assertEqual(self.font_of("#Frm1-Lbl1")[1], True)

    def font_of(self, selector):
        """The face the text of the element is drawn in, and whether it is one the page
        downloaded."""
        self.browser.cdp("DOM.enable")
        self.browser.cdp("CSS.enable")
        root = self.browser.cdp("DOM.getDocument")["root"]["nodeId"]
        node = self.browser.cdp("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        fonts = self.browser.cdp("CSS.getPlatformFontsForNode", nodeId=node)["fonts"]
        main = max(fonts, key=lambda f: f["glyphCount"])
        return main["familyName"], main["isCustomFont"]

    def test_the_faces_hold_every_character_and_load(self):
        from fontTools.ttLib import TTFont
        with open(os.path.join(SITE, "index.html"), encoding="utf-8") as f:
            faces = re.findall(r'@font-face \{ font-family: "([^"]+)"; src: url\("([^"]+)"\)',
                               f.read())
        self.assertEqual([file for _, file in faces],
                         [shipped("serif.woff2"), shipped("serif-bold-italic.woff2")])
        shown = set(bytes(range(0x20, 0x7F)).decode("cp1251"))
        shown |= set(bytes(range(0x80, 0x100)).decode("cp1251", errors="ignore"))
        for t in fixedtexts.every():
            shown |= {c for c in t if c >= " "}
        for family, file in faces:
            with self.subTest(face=file):
                face = TTFont(os.path.join(SITE, file))
                cmap = face.getBestCmap()
                self.assertEqual(sorted(f"U+{ord(c):04X}" for c in shown if ord(c) not in cmap), [])
                self.assertLess(len(cmap), 400)  # the whole face holds thousands
                self.assertEqual(face["name"].getDebugName(1), family)
                # Its names (family, identifier, full, PostScript, typographic) are its own; the
                # notices of copyright, licence and trademark stay.
                own = " ".join(r.toUnicode() for r in face["name"].names
                               if r.nameID in (1, 3, 4, 6, 16))
                self.assertNotIn("Liberation", own)
                self.assertNotIn("Tinos", own)
        self.open()
        loaded = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            Promise.all([document.fonts.load(`16px "${arguments[0]}"`),
                         document.fonts.load(`bold italic 19px "${arguments[0]}"`)])
              .then(sets => done(sets.map(s => s.map(f => [f.style, f.weight, f.status]))),
                    e => done(String(e)));""", faces[0][0])
        self.assertEqual(loaded, [[["normal", "normal", "loaded"]], [["italic", "bold", "loaded"]]])


# The keys the page saw, noted from the moment it is open: where a wait for what keys should do
# times out, whether they came at all, and how.
_NOTE_KEYS = """
window.__keys = [];
for (const type of ['keydown', 'keyup'])
  document.addEventListener(type, e => __keys.push(
    [type, e.key, e.altKey, (document.activeElement || {}).id || null, document.hasFocus()]), true);
"""


class WebKitRuns(PageTest):
    """The same page in WebKit: a run by keys alone to a verdict, one by mouse, and the narrow
    layout of a 390 px window, as legible and touchable as in Chromium."""

    engine = WebKit

    def before_keys(self):
        # WebKitWebDriver hands its keys to the widget that has the keyboard in MiniBrowser's
        # window: until its web view has it (the page then has the focus), they go elsewhere.
        wait_until(lambda: self.driver.execute_script("return document.hasFocus()"),
                   what="the page to have the keyboard")

    def open(self, ready=True):
        state = super().open(ready)
        self.driver.execute_script(_NOTE_KEYS)
        return state

    def wait_state(self, what, condition):
        try:
            return super().wait_state(what, condition)
        except AssertionError as error:
            seen = self.driver.execute_script("return [window.__keys, document.hasFocus()]")
            raise AssertionError(f"{error}; the keys the page saw, and whether it has the "
                                 f"focus: {seen}") from None

    def test_keys_alone_reach_a_verdict(self):
        Runs.test_keys_alone_take_the_whole_test_from_page_load(self)

    def test_a_run_by_mouse(self):
        self.open()
        self.start_test(self.click)
        verdict = self.answer_all(80, self.answer, lambda: self.click("Frm4-Cmd4"))
        self.assert_verdict(verdict, "Frm7")
        self.assert_places("Frm7", ["Label1", "Cmd1"])
        self.click(verdict["focus"])
        self.assert_ended(0)

    def test_the_narrow_layout(self):
        self.browser.resize(390, 844)
        self.open()
        Phone.assert_legible(self, "390 px, the start window")
        self.start_test(self.click)
        self.answer(2)
        self.wait_state("Ок", lambda s: s["ok"])
        Phone.assert_legible(self, "390 px, a question with its answer")
        self.shoot("webkit-phone-Frm4")


class FirefoxRuns(unittest.TestCase):
    """The same runs in Firefox, driven over WebDriver BiDi by puppeteer-core (firefox.mjs,
    with node's own test runner), against the site served here."""

    def test_the_runs_in_firefox(self):
        puppeteer = puppeteer_and_firefox()
        site = Site(SITE)
        self.addCleanup(site.close)
        refused = Site(SITE, "forbidden")
        self.addCleanup(refused.close)
        os.makedirs(SCREENSHOTS, exist_ok=True)
        result = subprocess.run(
            ["node", "--test", os.path.join(HERE, "firefox.mjs")],
            env={**os.environ, "EXPRESS_PUPPETEER": puppeteer, "EXPRESS_ORIGIN": site.origin,
                 "EXPRESS_REFUSED_ORIGIN": refused.origin,
                 "EXPRESS_FIXED": FIXED, "EXPRESS_QUESTIONS": SAMPLE,
                 "EXPRESS_SCREENSHOTS": SCREENSHOTS},
            capture_output=True, text=True, timeout=540)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


class ShownBrowser(Browser):
    """Chromium on the X server of DISPLAY, where a screen reader reaches it through AT-SPI."""

    def __init__(self):
        super().__init__(shown=True)


# Where Orca's words differ between the engines, and the difference is not the page's to mend:
# each engine's tree holds what the listener needs (ScreenReader checks it at every step).
HEARD = {
    # The page's load, with its title and what it holds: MiniBrowser tells Orca of none.
    "load": {"Chromium": ["Finished loading " + text("Frm1", "caption"), "Page has"],
             "Firefox": ["Finished loading " + text("Frm1", "caption"), "Page has"],
             "WebKit": []},
    # A failure that comes as the page loads (a refused download): told as the focus comes to
    # the button to try again, or, in Firefox, once the reader's keys come back to the button
    # (Shift+Tab, Tab). There Orca takes a focus given while the page loads without a word, as
    # the focus of a page newly opened, and tells of it as the load ends: the start button's,
    # given as the page is first drawn, where the failure has moved it since.
    "failure as the page loads": {"Chromium": "as it comes", "Firefox": "by the keys",
                                  "WebKit": "as it comes"},
    # The error report's role, an alert that takes the focus (alertdialog), in each tree.
    "alert dialog": {"Chromium": "alert", "Firefox": "dialog", "WebKit": "alert"},
}


class ScreenReader(PageTest):
    """Orca, reading the page through AT-SPI (run under autotests/with-xvfb.sh and
    autotests/with-dbus.sh) in Chromium; WebKitScreenReader and FirefoxScreenReader take the
    same steps in the other engines. A keys-only run, heard from the introduction through every
    question to the verdict; About; the download that stops, the refused one and the error
    report, each heard as an alert. At each step the page's objects, as every screen reader
    reads them, have the roles, names, descriptions and states a listener needs. Where two
    texts are waited for in turn, the second may come in the same utterance as the first."""

    engine = ShownBrowser
    name = "Chromium"

    def setUp(self):
        from orca import Orca  # only these groups need Orca and an X server
        # Its whole log beside the screenshots, to read what it heard where a run fails.
        self.orca = Orca(keep=os.path.join(SCREENSHOTS,
                                           f"orca-{self.id().split('.', 1)[1]}.log"))
        self.addCleanup(self.orca.close)
        super().setUp()
        self.heard = 0

    def hear(self, *said):
        """Orca says each in turn, from where it was last heard."""
        for words in said:
            self.heard = self.orca.wait_said(words, self.heard)

    def hear_all(self, *said):
        """Orca says each, in any order, from where it was last heard."""
        self.heard = max(self.orca.wait_said(words, self.heard) for words in said)

    def hear_loaded(self):
        """The page's load heard, where the engine tells of it, Orca on the start button, as a
        listener waits to be before the first key (in WebKit, which tells of no load, it may not
        have come to the page yet), and the start window's objects there."""
        self.hear(*HEARD["load"][self.name])
        self.orca.wait_focus(text("Frm1", "button"), 0)
        self.assert_objects("the start window", *self.start_window())

    def objects(self, what, condition):
        import accessible
        return accessible.wait_objects(text("Frm1", "caption"), condition, what)

    def assert_objects(self, what, *wanted, absent=()):
        """The page's objects hold each of `wanted`, in order: dicts of the fields each must
        have (role, name, description, text, states); and no button named in `absent`."""
        def holds(objects):
            if any(o["role"] == "push button" and o["name"] in absent for o in objects):
                return False
            at = 0
            for want in wanted:
                while at < len(objects) and any(objects[at].get(k) != v for k, v in want.items()):
                    at += 1
                if at == len(objects):
                    return False
                at += 1
            return True

        return self.objects(what, holds)

    def start_window(self):
        return ({"role": "heading", "name": text("Frm1", "caption")},
                {"role": "menu bar"},
                *({"role": "menu item", "name": menu_text(item), "enabled": True}
                  for item in texts("Frm1", "menuitem")[:2]),
                {"role": "push button", "name": text("Frm1", "button"),
                 "description": " ".join(shown(text("Frm1", "label")).split()),
                 "states": ["focused"]})

    def assert_question(self, n, chosen=None):
        answers = [{"role": "radio button", "name": answer,
                    "states": (["checked"] if i == chosen else [])
                    + (["focused"] if i == chosen else [])}
                   for i, answer in enumerate(ANSWERS)]
        self.assert_objects(
            f"question {n}" + ("" if chosen is None else f", answer {chosen}"),
            {"role": "heading", "name": text("Frm4", "caption")},
            {"role": "entry", "name": QUESTIONS[n - 1], "text": QUESTIONS[n - 1],
             "states": [] if chosen is not None else ["focused"]},
            {"role": "panel", "name": QUESTIONS[n - 1]}, *answers,
            {"role": "push button", "name": EXIT},
            *([{"role": "push button", "name": OK}] if chosen is not None else []),
            absent=[OK] if chosen is None else [])

    def test_a_run_by_keys_is_heard_whole(self):
        self.open()
        # Orca says the page as it comes, then where the keys go: back from the start button,
        # which has the focus, to the menu bar, and forth to the button and its description.
        self.hear_loaded()
        self.shift_tab()
        self.hear(menu_text(texts("Frm1", "menuitem")[0]))
        self.keys(Keys.TAB)
        self.hear(text("Frm1", "button"))
        self.heard -= 1
        self.hear(shown(text("Frm1", "label")))
        self.keys(" ")
        # As a user listens: each step once Orca has said where the keys went.
        for n, score in enumerate(answers_for(46), start=1):
            # In every engine as the focus comes back to the box, made anew for each question.
            since = self.heard
            self.hear(QUESTIONS[n - 1])
            self.assert_question(n)
            self.keys(Keys.TAB)
            self.hear(ANSWERS[0], "not selected")
            # Nothing of another question with it (WebKit's Orca named a group it had seen by
            # its first question too).
            said = self.orca.said()[since:self.heard + 1]
            self.assertEqual([q for q in QUESTIONS if q != QUESTIONS[n - 1]
                              and any(q in utterance for utterance in said)], [], said)
            self.keys(*[Keys.DOWN] * score, " ")
            if score:
                self.hear(ANSWERS[score], "selected")
            self.wait_state("Ок", lambda s: s["ok"])
            self.assert_question(n, chosen=score)
            self.keys(Keys.TAB)
            self.hear(EXIT)
            self.keys(Keys.TAB)
            self.hear(OK)
            self.keys(" ")
        # The verdict window as it opens: its caption, its text, and its button.
        self.assert_dialog("Frm5")
        self.keys(" ")
        self.assert_ended(0)

    def assert_dialog(self, window, caption=None, label=None, button=None, role="dialog"):
        """The window opens as a dialog (`role`) heard whole, its caption, its text and the
        button that has the focus; its objects say the same."""
        caption = caption or text(window, "caption")
        label = " ".join((label or shown(text(window, "label"))).split())
        button = button or text(window, "button")
        self.assert_objects(f"the window {window}",
                            {"role": role, "name": caption, "description": label},
                            {"role": "push button", "name": button, "states": ["focused"]})
        self.hear_all(caption, label, button)

    def test_about_is_heard(self):
        self.open()
        self.hear_loaded()
        self.alt(texts("Frm1", "menuitem")[1][1].lower())
        self.hear(menu_text(texts("Frm1", "menuitem")[2]))
        self.keys(texts("Frm1", "menuitem")[2][1].lower())
        self.assert_dialog("Frm2")
        self.keys(" ")
        self.hear(text("Frm1", "button"))

    def assert_alert(self, said, retry, loading=False):
        """The page says `said` (its start) as an alert, heard, with the button to try again,
        which has the focus and is described by it: a screen reader that says only where the
        focus went says it too. `loading`: the failure came as the page loaded."""
        # Waited for by its words: after «Попробовать ещё раз» the page before the reload may
        # still show the failure before, or go as the look is made (WebKit's driver then says
        # the look has no page); the page that comes may not have its report yet, as it is
        # still being read (seen in Firefox under load).
        def shown():
            try:
                return self.driver.execute_script(
                    "const t = document.getElementById('trouble-text');"
                    "return t && t.closest('[role=alert]') && !t.closest('[hidden]')"
                    " && t.textContent.startsWith(arguments[0]) && t.textContent", said)
            except NoSuchFrameException:
                return None
        shown_text = wait_until(shown, what=f"the alert «{said}…»")
        self.assert_objects("the button to try again", {
            "role": "push button", "name": retry, "states": ["focused"],
            "description": " ".join(shown_text.split())})
        if loading and HEARD["failure as the page loads"][self.name] == "by the keys":
            # As a listener does, once the page is heard loaded; then back and forth, forth once
            # Orca has the focus back: Orca may have taken the focus the page gave as it loaded
            # for its own without a word, and a focus that another follows before it looks is
            # passed over.
            self.hear(HEARD["load"][self.name][0])
            since = self.orca.logged()
            self.shift_tab()
            self.wait_state("the start button", lambda s: s["focus"] == "Frm1-Cmd1")
            self.orca.wait_focus(text("Frm1", "button"), since)
            self.keys(Keys.TAB)
        self.hear(shown_text)

    def test_a_stopped_and_a_refused_download_are_heard_as_alerts(self):
        go_on, = self.site.hold(shipped("express-test.wasm"))
        self.open(ready=False)
        self.assert_alert("Загрузка остановилась", "Попробовать ещё раз")
        # Tried again, as the button offers, and refused.
        go_on.set()
        self.site.forbidden.add(shipped("express-test.wasm"))
        self.keys(" ")
        self.assert_alert("Не удалось загрузить тест", "Попробовать ещё раз", loading=True)

    def test_the_error_report_is_heard(self):
        self.site.forbidden.add("q.txt")
        self.open()
        # As a listener does, once the page is heard.
        self.hear_loaded()
        self.keys(" ")
        report = self.wait_state("the report", lambda s: s["windows"] == ["error"])
        said = self.driver.execute_script(
            "return document.getElementById('error-text').textContent")
        self.assertIn("q.txt", said)
        self.assertEqual(report["focus"], "error-retry")
        self.assert_dialog("error", caption="Ошибка", label=said, button="Попробовать ещё раз",
                           role=HEARD["alert dialog"][self.name])


class WebKitScreenReader(ScreenReader):
    """The same, in WebKit's MiniBrowser."""

    engine = WebKit
    name = "WebKit"
    before_keys = WebKitRuns.before_keys


class FirefoxScreenReader(ScreenReader):
    """The same, in Firefox ESR, driven over WebDriver BiDi."""

    engine = Firefox
    name = "Firefox"
    NAMES = {Keys.TAB: "Tab", Keys.DOWN: "ArrowDown"}

    def keys(self, *keys):
        self.browser.keys(*(self.NAMES.get(key, key) for key in keys))

    def shift_tab(self):
        self.browser.keys("Shift+Tab")

    def alt(self, letter):
        self.browser.keys("Alt+" + letter)


if __name__ == "__main__":
    unittest.main()
