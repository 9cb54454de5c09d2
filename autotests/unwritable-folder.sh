#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# unwritable-folder.sh make|remove DIR: a folder in which nobody may create a file, not even the
# superuser the tests may run as (for whom permissions are no bar, so the folder is made
# immutable), and its removal.
set -euo pipefail
action=$1 dir=$2
case "$action" in
    make)
        rm -rf "$dir"
        mkdir -p "$dir"
        if [ "$(id -u)" -eq 0 ]; then
            chattr +i "$dir" || {
                echo "unwritable-folder.sh: chattr +i failed on $dir (package e2fsprogs; a filesystem with attributes)" >&2
                exit 1
            }
        else
            chmod 555 "$dir"
        fi
        if touch "$dir/probe" 2>/dev/null; then
            rm -f "$dir/probe"
            echo "unwritable-folder.sh: $dir can still be written" >&2
            exit 1
        fi
        ;;
    remove)
        [ -d "$dir" ] || exit 0
        [ "$(id -u)" -eq 0 ] && chattr -i "$dir"
        chmod 755 "$dir"
        rmdir "$dir"
        ;;
    *)
        echo "usage: unwritable-folder.sh make|remove DIR" >&2
        exit 2
        ;;
esac
