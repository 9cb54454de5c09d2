# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The table of fixed texts (autotests/fixedtexts.h, as fixedtexts-json writes it) for the tests
written in Python: load() it once, then ask it as the C++ tests ask theirs."""

import json

_TEXTS = []


def load(path):
    with open(path, encoding="utf-8") as f:
        _TEXTS[:] = json.load(f)


def texts(window, kind):
    """The texts of one window and kind, in the table's order."""
    return [t["text"] for t in _TEXTS if t["window"] == window and t["kind"] == kind]


def every():
    """Every text of the table."""
    return [t["text"] for t in _TEXTS]


def text(window, kind):
    return texts(window, kind)[0]


def shown(label):
    """A label's text as the program gives it: a CR LF pair is one line break."""
    return label.replace("\r\n", "\n")
