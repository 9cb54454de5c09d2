# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The shipped Windows program as a Windows screen reader reads it: its UI Automation tree under
Wine, through a keys-only run from the start window, its menu and About, through every question,
to the verdict. Each window's tree is held against the table of fixed texts and the twip table:
names, control types, access keys, every rectangle to a pixel, and the focus where the keys put
it. Run by in-debian.sh, in a Debian whose Wine has UI Automation.

python3 tst_uia.py PROGRAM.exe UIATREE.exe FIXED_TEXTS_JSON TWIPS_JSON QUESTION_FILE"""

import json
import os
import sys
import unittest

from uia import Program

# The table of fixed texts, shared with the other tests written in Python.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import fixedtexts  # noqa: E402
from fixedtexts import shown, text, texts  # noqa: E402

PROGRAM, CLIENT, FIXED, TWIPS, QUESTIONS = sys.argv[1:6]
del sys.argv[1:6]

fixedtexts.load(FIXED)
with open(TWIPS, encoding="utf-8") as f:
    PLACES = json.load(f)
with open(QUESTIONS, "rb") as f:
    RECORDS = f.read()
# What the question box shows: each 255-byte record, cut at a NUL, without its padding.
QUESTION_TEXTS = [RECORDS[i:i + 255].split(b"\0")[0].decode("cp1251").strip()
                  for i in range(0, len(RECORDS), 255)]


def item(menu_text):
    """A menu item's name and access key: "&Выход" is «Выход», Alt+В."""
    at = menu_text.index("&")
    return menu_text.replace("&", ""), "Alt+" + menu_text[at + 1].upper()


def px(twips):
    return (twips + 7) // 15


START, ABOUT, TEST = text("Frm1", "caption"), text("Frm2", "caption"), text("Frm4", "caption")
ANSWERS = texts("Frm4", "answer")
EXIT, OK = texts("Frm4", "button")
# The names the test window gives its question box and its answers, for assistive tools only.
QUESTION_BOX, ANSWER_BOX = "Вопрос", "Ответ на вопрос"
# Scores 0 to 5 in turn: 46 in all, the verdict for 20 to 49.
SCORES = [(n - 1) % 6 for n in range(1, 21)]
VERDICT = "Frm5"

# What Wine's UI Automation cannot give: each is checked wherever the platform gives it.
NOT_CHECKED_HERE = set()
# The windows whose tree has been printed, once each.
SHOWN = set()


class KeysOnlyRun(unittest.TestCase):
    def setUp(self):
        self.program = Program(PROGRAM, CLIENT, QUESTIONS)
        self.addCleanup(self.program.close)

    # What every window must show.

    def assert_window(self, window, name, dialog, hidden=()):
        """The window's caption, its kind, and every control where the twip table puts it; the
        hidden ones not in the tree at all."""
        if name not in SHOWN:
            SHOWN.add(name)
            print(f"{name}:\n{window.dump()}", file=sys.stderr)
        self.assertEqual(window["name"], text(name, "caption"), window.dump())
        self.assertEqual(window["type"], "Window")
        # A dialog is read with its text as it opens; a main window is not.
        self.assertEqual(window["dialog"], dialog, window.dump())
        places = [p for p in PLACES if p["window"] == name]
        left, top, width, height = window["rect"]
        client = next(p["twips"] for p in places if not p["control"])
        if name == "Frm1":
            # The client area lies below the menu bar, as wide as the window.
            bar = window.one(type="MenuBar")
            self.assertEqual(bar["rect"][:3], [left, top, width])
            area = next(c for c in window.children if c["type"] != "MenuBar")
            self.assertEqual(area["rect"], [left, top + bar["rect"][3], px(client[2]),
                                            px(client[3])], window.dump())
            left, top = area["rect"][:2]
            self.assertEqual(height, bar["rect"][3] + px(client[3]))
        else:
            self.assertEqual([width, height], [px(client[2]), px(client[3])], window.dump())
        for place in places:
            if not place["control"]:
                continue
            if place["control"] in hidden:
                self.assertEqual(self.controls(window, place["control"]), [], window.dump())
                continue
            control = self.control(window, place["control"])
            x, y, w, h = (px(t) for t in place["twips"])
            where = f'{name}.{place["control"]}: {control["rect"]}\n{window.dump()}'
            if control["type"] == "RadioButton":
                # A radio button stands where its indicator and caption can be clicked, within
                # its own place.
                self.assertEqual(control["rect"][:2] + control["rect"][3:],
                                 [left + x, top + y, h], where)
                self.assertLessEqual(control["rect"][2], w, where)
            else:
                self.assertEqual(control["rect"], [left + x, top + y, w, h], where)

    @staticmethod
    def controls(window, name):
        """The elements of the control with this name: its AutomationId ends with it."""
        return [e for e in window.walk() if e["aid"].split(".")[-1] == name]

    def control(self, window, name):
        found = self.controls(window, name)
        self.assertEqual(len(found), 1, f"{name} in\n{window.dump()}")
        return found[0]

    def assert_named(self, window):
        """Every element a screen reader announces has a name. The menu bar and the start
        window's client area only hold others, and are announced by what they hold."""
        for e in window.walk():
            if e["type"] == "MenuBar" or (e["type"] == "Group" and e.parent is window
                                          and not e["aid"]):
                continue
            self.assertTrue(e["name"], f'an unnamed {e["type"]} in\n{window.dump()}')

    def assert_focus(self, window, type_, name):
        focused = window.focused()
        self.assertIsNotNone(focused, f"no focus in\n{window.dump()}")
        self.assertEqual((focused["type"], focused["name"]), (type_, name), window.dump())
        return focused

    def assert_text(self, window, label):
        """The text stands whole in one element, as a screen reader reads it."""
        self.assertEqual([e["name"] for e in window.find(type="Text")], [shown(label)],
                         window.dump())

    def assert_where_given(self, element, property_, expected):
        """A property Wine cannot give is named as not checked here; elsewhere it is checked."""
        if property_ in element["missing"]:
            NOT_CHECKED_HERE.add(property_)
            return
        key = {"IsSelected": "selected", "Value": "value"}[property_]
        self.assertEqual(element[key], expected, f'{property_} of {element["name"]}')

    # The run.

    def test_keys_only_run(self):
        p = self.program
        start = p.window(START)
        self.assert_window(start, "Frm1", dialog=False)
        self.assert_named(start)
        self.assert_text(start, text("Frm1", "label"))
        # The start button has the focus, and the introduction is read with it.
        button = self.assert_focus(start, "Button", text("Frm1", "button"))
        self.assertEqual(button["description"], shown(text("Frm1", "label")).strip())
        items = [item(t) for t in texts("Frm1", "menuitem")]
        bar = start.one(type="MenuBar")
        self.assertEqual([(e["name"], e["key"]) for e in bar.children], items[:2])

        # Help opens on its one item, About.
        p.keys(START, "alt+Cyrillic_es")
        opened = p.wait(lambda t: any(e["type"] == "Menu" and e.focused()
                                      for w in t for e in w.walk()), "the Help menu, open")
        menu = next(e for w in opened for e in w.walk() if e["type"] == "Menu")
        # Named after its item, as the system's own menus are.
        self.assertEqual(menu["name"], items[1][0], menu.dump())
        self.assertEqual([(e["name"], e["key"]) for e in menu.children], items[2:])
        self.assertTrue(menu.children[0]["focus"], menu.dump())

        # About: a dialog, its text whole, the focus on its Ok.
        p.keys(START, "Return")
        about = p.window(ABOUT)
        self.assert_window(about, "Frm2", dialog=True)
        self.assert_named(about)
        self.assert_text(about, text("Frm2", "label"))
        self.assert_focus(about, "Button", text("Frm2", "button"))

        # Its Ok gives the start window back, with the focus where it was.
        p.keys(ABOUT, "space")
        start = p.wait(lambda t: [w["name"] for w in t] == [START] and t[0]["focus"],
                       "the start window alone, active")[0]
        self.assert_focus(start, "Button", text("Frm1", "button"))

        # The test window: the question box has the focus; the answers are a named group that
        # is described by the question; Ок only once there is an answer.
        p.keys(START, "space")
        test = p.window(TEST)
        self.assert_window(test, "Frm4", dialog=False, hidden=["Cmd4"])
        self.assert_named(test)
        self.assertEqual([(b["name"], b["key"]) for b in test.find(type="Button")], [(EXIT, "")])
        box = self.assert_focus(test, "Edit", QUESTION_BOX)
        self.assert_where_given(box, "Value", QUESTION_TEXTS[0])

        for n, score in enumerate(SCORES, 1):
            with self.subTest(question=n):
                self.answer(n, score)
                if n < 20:
                    p.keys(TEST, "space")
                    test = p.wait(lambda t: self.next_question(t, n + 1),
                                  f"question {n + 1}, Ок gone, the focus on the question")[0]
                    box = test.one(type="Edit")
                    self.assert_where_given(box, "Value", QUESTION_TEXTS[n])
                    for radio in test.find(type="RadioButton"):
                        self.assert_where_given(radio, "IsSelected", False)

        # The verdict: a dialog, its text whole, the focus on its Ok; Space ends the program.
        p.keys(TEST, "space")
        verdict = p.window(text(VERDICT, "caption"))
        self.assert_window(verdict, VERDICT, dialog=True)
        self.assert_named(verdict)
        self.assert_text(verdict, text(VERDICT, "label"))
        self.assert_focus(verdict, "Button", text(VERDICT, "button"))
        p.keys(text(VERDICT, "caption"), "space")
        self.assertEqual(p.status(), 0)

        if NOT_CHECKED_HERE:
            print("Not checked here (Wine's UI Automation cannot give them): "
                  + ", ".join(sorted(NOT_CHECKED_HERE)) + ". In their place: Ок appearing "
                  "with an answer, the focus on the chosen answer.", file=sys.stderr)

    def next_question(self, tree, n):
        test = next((w for w in tree if w["name"] == TEST and w["focus"]), None)
        if not test:
            return False
        group = test.one(type="Group")
        focused = test.focused()
        return (len(test.find(type="Button")) == 1 and focused is not None
                and focused["type"] == "Edit" and group["description"] == QUESTION_TEXTS[n - 1])

    def answer(self, n, score):
        """Tab into the answers, the arrows to the score, Space, Tab past Выход to Ок. Each tree
        read costs Wine some two seconds, so the focus is read after every key for the first
        and the last question; for the others once the answer is chosen, where it must stand on
        that answer, and the next question shows that Space met Ок."""
        p = self.program
        detailed = n in (1, 20)

        def focused_answer(tree):
            test = next((w for w in tree if w["name"] == TEST), None)
            focused = test.focused() if test else None
            return focused if focused and focused["type"] == "RadioButton" else None

        if detailed:
            p.keys(TEST, "Tab")
            at = ANSWERS.index(focused_answer(p.wait(focused_answer,
                                                     "the focus on an answer"))["name"])
            while at != score:
                step = 1 if score > at else -1
                p.keys(TEST, "Down" if step > 0 else "Up")
                at += step
                p.wait(lambda t: (f := focused_answer(t)) and f["name"] == ANSWERS[at],
                       f"the focus on «{ANSWERS[at]}»")
            p.keys(TEST, "space")
        else:
            # Tab enters the answers where the last question left them.
            before = SCORES[n - 2]
            arrows = ["Down"] * (score - before) + ["Up"] * (before - score)
            p.keys(TEST, "Tab", *arrows, "space")

        # Space chooses it: Ок comes, the focus stays on the choice.
        tree = p.wait(lambda t: any(b["name"] == OK for w in t for b in w.find(type="Button")),
                      f"Ок, once question {n} has an answer")
        test = next(w for w in tree if w["name"] == TEST)
        self.assert_focus(test, "RadioButton", ANSWERS[score])
        self.assertEqual([b["name"] for b in test.find(type="Button")], [EXIT, OK])
        self.assert_window(test, "Frm4", dialog=False)
        for i, radio in enumerate(test.find(type="RadioButton")):
            self.assert_where_given(radio, "IsSelected", i == score)

        if detailed:
            p.keys(TEST, "Tab")
            p.wait(lambda t: any(w.focused() and w.focused()["name"] == EXIT for w in t),
                   f"the focus on «{EXIT}»")
            p.keys(TEST, "Tab")
            p.wait(lambda t: any(w.focused() and w.focused()["name"] == OK for w in t),
                   f"the focus on «{OK}»")
        else:
            p.keys(TEST, "Tab", "Tab")


if __name__ == "__main__":
    unittest.main(verbosity=2)
