#!/bin/sh
# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# alone.sh ORCA-ARGUMENTS...: Orca in a process namespace of its own. Orca will not start while
# it sees another Orca of the same user in its process list, and from the machine's own namespace it
# sees every one: another suite's, a chroot's, the user's own. In here it sees only itself, and
# is seen by none. The namespace ends with this script's unshare, and Orca and all it started
# with it: a test stops Orca by killing unshare (SIGKILL; unshare ignores SIGTERM, leaving that
# to a terminal's process group, which a test's Orca has not).
set -eu
if ! command -v unshare >/dev/null; then
    echo "alone.sh: needs unshare: install the package util-linux" >&2
    exit 1
fi
# A user who is not root gets the namespaces through a user namespace of their own, mapped to
# themselves, so that D-Bus still knows them.
user=
[ "$(id -u)" -eq 0 ] || user=--map-current-user
# Its own /proc shows the namespace's processes, and only there: unshare makes /proc private
# before it mounts the new one. The propagation of the rest is left as it is: a chroot's root,
# which is no mount point, refuses a change.
exec unshare $user --pid --fork --propagation unchanged --mount-proc --kill-child orca "$@"
