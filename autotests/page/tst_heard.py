# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The page heard by Orca in Chromium, WebKit and Firefox: a run by keys, About, the error
report, and a stopped and a refused download (run under autotests/with-xvfb.sh and
autotests/with-dbus.sh).

python3 tst_heard.py SITE FIXED_TEXTS_JSON TWIPS_JSON SAMPLE_SOURCE SCREENSHOT_DIR [unittest options]"""

import os
import unittest

from selenium.common.exceptions import NoSuchFrameException
from selenium.webdriver.common.keys import Keys

# The page's tests take the same arguments (which they take off the command line), set the path
# to the shared modules, and lend these their browsers and steps.
from tst_page import (  # noqa: E402
    ANSWERS, EXIT, OK, QUESTIONS, SCREENSHOTS, PageTest, ShownBrowser, WebKitRuns, answers_for,
    menu_text, shipped)
from fixedtexts import shown, text, texts  # noqa: E402
from webpage import Firefox, WebKit, wait_until  # noqa: E402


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

    def test_a_failure_before_the_load_ends_is_heard_with_no_key(self):
        # The page still loading (its icon has not come) as the program is refused: the alert
        # shows at once (Loading), and Orca, which here says nothing of it while the page loads,
        # says it as the load ends, with no key pressed. (Chromium's and WebKit's drivers look
        # at no page until it has loaded; there Orca says the alert as it comes.)
        go_on, = self.site.hold(shipped("express-test.png"))
        self.site.forbidden.add(shipped("express-test.wasm"))
        # Not by the driver's own way to a page, which waits for the load: from a blank one.
        self.driver.get("about:blank")
        self.driver.execute_script("location.href = arguments[0]", self.site.origin + "/index.html")

        def shown_while_loading():
            try:
                return self.driver.execute_script(
                    "const t = document.getElementById('trouble');"
                    "return !!t && !t.hidden && document.readyState !== 'complete'"
                    " && document.activeElement.id")
            except (NoSuchFrameException, AssertionError):
                return None  # the page going as the look is made
        self.assertEqual(wait_until(shown_while_loading, what="the alert as the page loads"),
                         "retry")
        go_on.set()
        self.hear("Попробовать ещё раз", "Не удалось загрузить тест")


if __name__ == "__main__":
    unittest.main()
