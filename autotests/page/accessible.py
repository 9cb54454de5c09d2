# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The page as a browser gives it to assistive technology over AT-SPI, on the test's own
accessibility bus (autotests/with-dbus.sh), where only the test's browser and screen reader
are: each object of the page's document with the role, name, description, text and states a
screen reader reads from it."""

import pyatspi

from webpage import wait_until

# The states a listener is told of.
STATES = {pyatspi.STATE_FOCUSED: "focused", pyatspi.STATE_CHECKED: "checked",
          pyatspi.STATE_MODAL: "modal"}


def _document(title):
    def search(node, depth):
        if node.getRole() == pyatspi.ROLE_DOCUMENT_WEB:
            return node if node.name == title else None
        if depth < 16:
            for i in range(node.childCount):
                found = search(node.getChildAtIndex(i), depth + 1)
                if found is not None:
                    return found
        return None

    for application in pyatspi.Registry.getDesktop(0):
        try:
            found = application is not None and search(application, 0)
        except Exception:  # an object that goes as it is read: looked for again
            found = None
        if found:
            return found
    return None


def _objects(node, into):
    states = node.getState()
    entry = {"role": node.getRoleName(), "name": " ".join(node.name.split()),
             "description": " ".join((node.description or "").split()),
             "states": sorted(word for state, word in STATES.items() if states.contains(state)),
             "enabled": states.contains(pyatspi.STATE_ENABLED)}
    if node.getRole() == pyatspi.ROLE_ENTRY:
        text = node.queryText()
        entry["text"] = " ".join(text.getText(0, text.characterCount).split())
    into.append(entry)
    for i in range(node.childCount):
        _objects(node.getChildAtIndex(i), into)
    return into


def page_objects(title):
    """Every object of the document titled `title`, in the tree's order; None while there is
    no such document, or while it changes as it is read."""
    document = _document(title)
    if document is None:
        return None
    try:
        return _objects(document, [])
    except Exception:  # an object that went as it was read
        return None


def wait_objects(title, condition, what):
    """The page's objects once condition(objects) holds."""
    last = []

    def holds():
        objects = page_objects(title)
        if objects is not None:
            last[:] = objects
        return objects if objects is not None and condition(objects) else None

    try:
        return wait_until(holds, what=what)
    except AssertionError as error:
        raise AssertionError(f"{error}; the page's objects: {last}") from None
