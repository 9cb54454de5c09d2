# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by test.sh --debian N: the whole suite on another Debian release, in a chroot made
# with mmdebstrap. Inside it: a fresh clone of this checkout's HEAD, and scripts/test.sh, which
# installs what that release needs. The mounts live in a private mount and PID namespace, so
# they and every process started inside end with it; the chroot is removed afterwards.

express_debian_codename() {
    case "$1" in
        12) echo bookworm ;;
        13) echo trixie ;;
        14) echo forky ;;
        *) return 1 ;;
    esac
}

# The Debian archive this machine's apt uses; Debian's own mirror when none is named.
express_debian_mirror() {
    local uri
    uri=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' |
        grep -v -- '-security' | head -n1)
    [ -n "$uri" ] || uri=$(sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/\2/p' \
        /etc/apt/sources.list 2>/dev/null | grep -v -- '-security' | head -n1)
    echo "${uri:-http://deb.debian.org/debian}"
}

express_test_on_debian() {
    local release=$1
    local codename
    codename=$(express_debian_codename "$release") || {
        echo "scripts/test.sh --debian: неизвестный выпуск Debian «$release» (есть 12, 13, 14)" >&2
        return 2
    }
    if [ "$(id -u)" -ne 0 ]; then
        echo "scripts/test.sh --debian нужны права root (chroot, mount); запустите через sudo" >&2
        return 1
    fi
    command -v mmdebstrap >/dev/null || {
        echo "Нет mmdebstrap: установите пакет mmdebstrap" >&2
        return 1
    }
    command -v unshare >/dev/null || {
        echo "Нет unshare: установите пакет util-linux" >&2
        return 1
    }
    local root
    # EXPRESS_DEBIAN_ROOT keeps the chroot in that folder for another look, and takes it up
    # again on the next run; without it the chroot is temporary.
    if [ -n "${EXPRESS_DEBIAN_ROOT:-}" ]; then
        root=$EXPRESS_DEBIAN_ROOT
    else
        root=$(mktemp -d "${TMPDIR:-/var/tmp}/express-debian$release.XXXXXX")
        # The namespace has ended by the time this runs, and its mounts with it: only the
        # chroot's own files are removed.
        trap 'rm -rf --one-file-system "'"$root"'"' EXIT
    fi
    if [ -x "$root/usr/bin/apt-get" ]; then
        express_debian_suite "$root"
        return
    fi

    express_debian_make "$release" "$root" || return 1
    express_debian_suite "$root"
}

# express_debian_make RELEASE ROOT [PACKAGE...]: a Debian chroot in ROOT, with the packages.
express_debian_make() {
    local release=$1 root=$2
    shift 2
    local codename mirror
    codename=$(express_debian_codename "$release") || return 2
    mirror=$(express_debian_mirror)
    local include=ca-certificates,git,sudo
    [ $# -gt 0 ] && include+=,$(IFS=,; echo "$*")
    echo "Создаю chroot Debian $release ($codename) из $mirror…"
    local started=$SECONDS
    # apt's downloads bounded as everywhere here (scripts/deps.sh), in the chroot's apt too.
    local aptopts=() option
    for option in "${EXPRESS_APT_OPTIONS[@]}"; do
        [ "$option" = -o ] || aptopts+=("--aptopt=${option%%=*} \"${option#*=}\"")
    done
    if ! mmdebstrap --variant=apt --quiet "${aptopts[@]}" --include="$include" \
        "$codename" "$root" "deb $mirror $codename main" "deb $mirror $codename-updates main" \
        >"$root.log" 2>&1; then
        tail -n 30 "$root.log" >&2
        rm -f "$root.log"
        echo "Не удалось создать chroot Debian $release: набор $codename из $mirror недоступен" \
            "или mmdebstrap завершился с ошибкой (выше)." >&2
        return 1
    fi
    rm -f "$root.log"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    echo "chroot готов за $((SECONDS - started)) с."
}

# express_debian_enter ROOT COMMAND [FOLDER...]: runs the shell command in the chroot, as root,
# in a private mount and PID namespace: whatever it leaves running ends with it. Each FOLDER of
# this machine is seen at the same path inside.
express_debian_enter() {
    local root=$1 command=$2
    shift 2
    unshare --mount --pid --fork --propagation private -- \
        bash -c '
            set -e
            root=$1 command=$2
            shift 2
            mount -t proc proc "$root/proc"
            mount -t sysfs sys "$root/sys"
            mount --rbind /dev "$root/dev"
            mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
            mount -t tmpfs -o mode=755 tmpfs "$root/run"
            for folder in "$@"; do
                mkdir -p "$root$folder"
                mount --bind "$folder" "$root$folder"
            done
            exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
                LANG=C.UTF-8 TERM=dumb CI="${CI:-}" bash -c "$command"
        ' bash "$root" "$command" "$@"
}

# A fresh clone of this checkout's HEAD in the chroot, and the suite in it.
express_debian_suite() {
    local root=$1
    rm -rf "$root/root/express-test"
    git clone --quiet --no-hardlinks "$EXPRESS_ROOT" "$root/root/express-test"

    express_debian_enter "$root" "cd /root/express-test && scripts/test.sh"
}
