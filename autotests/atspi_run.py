#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# atspi_run.py --enable: turns accessibility on for the programs that start on this session.
# atspi_run.py PID SCORE: takes one whole run of the program with process id PID through the
# AT-SPI action interface, the same on any display server: About from the menu and its "Ok",
# "Перейти к тесту", twenty times the answer worth SCORE and "Ок", then the verdict's "Ok".
# Prints, one JSON line each, every window it met as assistive tools are given it: the caption,
# the role and each fixed text's control (a menu item with "&" before the letter its key binding
# names). Exits non-zero, saying where, if a step does not come within its bound.
import json
import sys
import time

import pyatspi

ANSWERS = ["Это ко мне не относится", "Редко", "Время от времени", "Иногда", "Часто", "Всегда"]
BOUND = 30.0


def wait(what, find):
    deadline = time.monotonic() + BOUND
    while time.monotonic() < deadline:
        try:
            found = find()
        except Exception:  # a window that goes while it is read
            found = None
        if found is not None:
            return found
        time.sleep(0.02)
    sys.exit("atspi_run.py: no %s within %.0f s" % (what, BOUND))


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def showing_window(app, caption):
    for window in app:
        if window is not None and window.name == caption and \
                window.getState().contains(pyatspi.STATE_SHOWING):
            return window
    return None


def find(root, role, name):
    return pyatspi.findDescendant(
        root, lambda a: a is not None and a.getRole() == role and a.name == name)


def press(widget):
    action = widget.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "Toggle", "toggle"):
            action.doAction(i)
            return
    action.doAction(0)


def showing(widget):
    return widget.getState().contains(pyatspi.STATE_SHOWING)


KINDS = {
    pyatspi.ROLE_PUSH_BUTTON: "button",
    pyatspi.ROLE_RADIO_BUTTON: "answer",
    pyatspi.ROLE_LABEL: "label",
    pyatspi.ROLE_STATIC: "label",
    pyatspi.ROLE_MENU_ITEM: "menu item",
}


def key_binding(widget):
    try:
        action = widget.queryAction()
    except NotImplementedError:
        return ""
    return next((action.getKeyBinding(i) for i in range(action.nActions)
                 if action.getKeyBinding(i)), "")


def with_mnemonic(name, binding):
    # "Выход" with "Alt+В" is "&Выход".
    if binding.startswith("Alt+") and len(binding) == 5:
        at = name.lower().find(binding[4:].lower())
        if at >= 0:
            return name[:at] + "&" + name[at:]
    return name


def report(window):
    controls = []

    def walk(node):
        for child in node:
            if child is None:
                continue
            kind = KINDS.get(child.getRole())
            if kind == "menu item":
                controls.append([kind, with_mnemonic(child.name, key_binding(child))])
            elif kind:
                controls.append([kind, child.name])
            walk(child)

    walk(window)
    print(json.dumps({"caption": window.name, "role": window.getRoleName(),
                      "controls": controls}, ensure_ascii=False))
    sys.stdout.flush()


def enable_accessibility():
    # What a screen reader does as it starts: toolkits then put their programs on the bus.
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)


def main():
    if sys.argv[1:] == ["--enable"]:
        enable_accessibility()
        return
    pid, score = int(sys.argv[1]), int(sys.argv[2])
    app = wait("application on the AT-SPI bus", lambda: application(pid))
    start = wait("start window", lambda: showing_window(app, "Тест на интенет-зависимость"))
    report(start)
    press(wait("About in the menu", lambda: find(start, pyatspi.ROLE_MENU_ITEM, "О программе")))
    about = wait("About window", lambda: showing_window(app, "О программе"))
    report(about)
    press(wait("About's Ok", lambda: find(about, pyatspi.ROLE_PUSH_BUTTON, "Ok")))
    wait("About gone", lambda: None if showing(about) else True)
    press(wait("start button", lambda: find(start, pyatspi.ROLE_PUSH_BUTTON, "Перейти к тесту")))
    test = wait("test window", lambda: showing_window(app, "Тест"))
    answer = wait("answers", lambda: find(test, pyatspi.ROLE_RADIO_BUTTON, ANSWERS[score]))
    ok = wait("Ок", lambda: find(test, pyatspi.ROLE_PUSH_BUTTON, "Ок"))
    question = wait("question box", lambda: find(test, pyatspi.ROLE_TEXT, "Вопрос"))
    for n in range(1, 21):
        text = question.queryText()
        shown = text.getText(0, -1)
        press(answer)
        wait("Ок shown at question %d" % n, lambda: ok if showing(ok) else None)
        if n == 1:
            report(test)
        press(ok)
        if n < 20:
            wait("question %d" % (n + 1),
                 lambda: True if question.queryText().getText(0, -1) not in (shown, " ") else None)
    result = wait("verdict window", lambda: next(
        (w for w in app if w is not None and w.getRole() == pyatspi.ROLE_DIALOG and showing(w)),
        None))
    wait("verdict text", lambda: pyatspi.findDescendant(
        result, lambda a: a is not None and a.getRole() in (pyatspi.ROLE_LABEL,
                                                            pyatspi.ROLE_STATIC)))
    report(result)
    press(wait("verdict's Ok", lambda: find(result, pyatspi.ROLE_PUSH_BUTTON, "Ok")))


if __name__ == "__main__":
    main()
