# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The page (its windows in HTML over the test's logic in WebAssembly) in Debian's Chromium:
whole runs by mouse, by keys and by touch, each verdict at the edges of its band, About and the
exits, the question files the desktop program meets, the narrow layout on phones and at 200 %
zoom, the focus, the download that comes late, stalls or is refused, that nothing leaves the
page, axe-core, and the runs in WebKit and Firefox. How the page looks to each reader is
tst_look.py's; how Orca hears it, tst_heard.py's; the servers, tst_hosting.py's; the editor,
tst_author.py's. They share this module's steps and browsers.

python3 tst_page.py SITE FIXED_TEXTS_JSON TWIPS_JSON SAMPLE_SOURCE SCREENSHOT_DIR [unittest options]"""

import json
import os
import re
import socket
import subprocess
import sys
import unittest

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
        self.judged()
        self.assertEqual(self.driver.execute_script(_LOST)["lost"], [])
        self.assertFalse(self.wide_kept())
        self.click("Frm4-Option1")
        self.click("Frm4-Cmd4")
        self.wait_state("question 2", lambda s: s["question"] == QUESTIONS[1])
        self.judged()
        self.assertTrue(self.wide_kept())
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

    def test_a_failure_is_said_while_the_page_still_loads(self):
        # Its icon not yet come, the page's load has not ended: the failure does not wait for
        # it, however long it takes.
        go_on, = self.site.hold(shipped("express-test.png"))
        self.site.forbidden.add(shipped("express-test.wasm"))
        self.open(ready=False)
        self.assert_trouble("Не удалось загрузить тест")
        self.assertEqual(self.driver.execute_script("return document.readyState"), "interactive")
        go_on.set()
        wait_until(lambda: self.driver.execute_script("return document.readyState") == "complete",
                   what="the page's load")
        self.assertEqual(self.state()["focus"], "retry")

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


if __name__ == "__main__":
    unittest.main()
