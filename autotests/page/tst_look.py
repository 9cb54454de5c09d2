# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""How the page looks to each reader, in Debian's Chromium: the wide layout against the twip
table, a reader's font sizes, spacing and style sheets, the fit judged again as they change, the
reader's colour scheme, the windows' widths against the desktop's, and the faces the site
carries where a phone has none.

python3 tst_look.py SITE FIXED_TEXTS_JSON TWIPS_JSON SAMPLE_SOURCE SCREENSHOT_DIR [unittest options]"""

import os
import re
import unittest

# The page's tests take the same arguments (which they take off the command line), set the path
# to the shared modules, and lend these their browsers and steps.
from tst_page import (  # noqa: E402
    HERE, SITE, _LOST, _SIZES, Accessibility, PageTest, Phone, answers_for, axe_core, shipped)
import fixedtexts  # noqa: E402
from fixedtexts import shown, text, texts  # noqa: E402
from webpage import Browser, Site, wait_until  # noqa: E402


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
        self.assertTrue(self.wide_kept(), "narrow before the face came")
        for go in go_on:
            go.set()
        self.judged()
        self.assertTrue(self.wide_kept(), "narrow once the face came")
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


if __name__ == "__main__":
    unittest.main()
