#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# in-debian.sh PROGRAM.exe FIXED_TEXTS_JSON TWIPS_JSON QUESTION_FILE: tst_uia.py in a Debian 13
# chroot of its own, whose Wine (10) has UI Automation; Debian 12's has too little of it. The UIA
# client is cross-built there too: Debian 12's mingw-w64 has no headers for UI Automation's
# client interfaces. The chroot is made for the run and removed after it (EXPRESS_UIA_ROOT keeps
# one in that folder and takes it up again); whatever the run starts ends with its namespace.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: in-debian.sh PROGRAM.exe FIXED_TEXTS_JSON TWIPS_JSON QUESTION_FILE" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/deps.sh"
source "$here/../../scripts/debian.sh"
program=$(realpath "$1") fixed=$(realpath "$2") twips=$(realpath "$3") questions=$(realpath "$4")
for file in "$program" "$fixed" "$twips" "$questions"; do
    [ -f "$file" ] || { echo "in-debian.sh: $file is missing" >&2; exit 1; }
done
if [ "$(id -u)" -ne 0 ]; then
    echo "tst_uia нужны права root: Wine 10 работает в chroot Debian 13 (chroot, mount)" >&2
    exit 1
fi
for tool in mmdebstrap unshare; do
    command -v "$tool" >/dev/null || {
        echo "Нет $tool: установите пакет ${tool/unshare/util-linux}" >&2
        exit 1
    }
done

packages=(wine wine64 xvfb xdotool python3 g++-mingw-w64-x86-64-posix)
if [ -n "${EXPRESS_UIA_ROOT:-}" ]; then
    root=$EXPRESS_UIA_ROOT
else
    root=$(mktemp -d "${TMPDIR:-/var/tmp}/express-uia.XXXXXX")
    # The namespace has ended by the time this runs, and its mounts with it.
    trap 'rm -rf --one-file-system "$root"' EXIT
fi
if [ ! -x "$root/usr/bin/wine" ]; then
    express_debian_make 13 "$root" "${packages[@]}"
fi

folders=()
for file in "$program" "$fixed" "$twips" "$questions"; do
    folders+=("$(dirname "$file")")
done
mapfile -t folders < <(printf '%s\n' "$(dirname "$here")" "${folders[@]}" | sort -u)
express_debian_enter "$root" "
    set -e
    client=\$(mktemp -d)/uiatree.exe
    x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -Wpedantic -municode -static \
        -o \"\$client\" '$here/uiatree.cpp' -lole32 -loleaut32 -luuid
    cd '$here'
    # -B: nothing written into the checkout.
    python3 -B tst_uia.py '$program' \"\$client\" '$fixed' '$twips' '$questions'
" "${folders[@]}"
