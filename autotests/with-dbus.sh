#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# with-dbus.sh COMMAND...: runs COMMAND on a D-Bus session bus of its own, with a runtime folder
# of its own, both gone afterwards. The accessibility bus that the session starts on demand puts
# its socket in the runtime folder, and without one in the user's cache folder, which every other
# run and the user's own desktop share: there a second run, or this one, would take the bus of
# another, and a screen reader of the user's would lose it.
set -uo pipefail
if ! command -v dbus-run-session >/dev/null; then
    echo "with-dbus.sh: needs dbus-run-session: install the package dbus" >&2
    exit 1
fi
dir=$(mktemp -d) # private to its owner, as a runtime folder must be
trap 'rm -rf "$dir"' EXIT
export XDG_RUNTIME_DIR=$dir
dbus-run-session -- "$@"
