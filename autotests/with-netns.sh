#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# with-netns.sh COMMAND...: runs COMMAND in a network of its own, with nothing but its own
# loopback: ports 80 and 443 there are the command's, as a host's are its web server's, and two
# runs side by side never meet. As root a network namespace alone; for anyone else, inside a user
# namespace of their own as well.
set -euo pipefail
if [ "${1:-}" = --inside ]; then
    shift
    ip link set lo up
    exec "$@"
fi
command -v unshare >/dev/null && command -v ip >/dev/null || {
    echo "with-netns.sh: needs unshare (util-linux) and ip (iproute2)" >&2
    exit 1
}
if [ "$(id -u)" -eq 0 ]; then
    exec unshare --net -- "$0" --inside "$@"
fi
exec unshare --net --map-root-user -- "$0" --inside "$@"
