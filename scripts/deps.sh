# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by run.sh and test.sh: installs the Debian packages the build and the tests need,
# only those that are missing, through sudo when not root.

EXPRESS_PACKAGES=(
    cmake g++ make pkg-config
    qt6-base-dev          # Qt 6 Core, Gui, Widgets, Test
    fonts-liberation      # Liberation Serif stands in for Times New Roman
    fonts-dejavu-core     # the default dialog font
    xvfb xauth xdotool x11-utils imagemagick  # the real program under a real X server
    x11-xserver-utils x11-xkb-utils           # the test servers' keymaps with Cyrillic keys
    orca at-spi2-core dbus python3-pyatspi    # the real screen reader on its own buses
    weston qt6-wayland                        # the real program on a headless Wayland desktop
    lintian reuse groff-base man-db           # the checks a distribution runs
    libx11-dev                                # the tests close windows as a window manager does
    dpkg-dev file                             # CPack's .deb and its library dependencies
    desktop-file-utils appstream              # validators for the desktop entry and metainfo
)

# apt's downloads are bounded, so that a mirror that stops answering fails the set-up with a
# message instead of holding it for good. A connection silent for 15 s is given up: apt's http
# method then tries once more on a new connection, so a silent mirror costs 30 s a file; each
# file is tried twice more after that (with apt's own short pause between). A mirror that
# accepts connections and never answers fails apt-get update in 4.5 minutes (its three lists
# one after another, 90 s each), and a slow mirror that still sends is never cut off.
EXPRESS_APT_OPTIONS=(-o Acquire::http::Timeout=15 -o Acquire::https::Timeout=15
    -o Acquire::Retries=2)

# express_apt_sources [LIST PARTS]: the addresses apt fetches from, one a line, as the list of
# sources LIST and the folder PARTS give them (the system's, /etc/apt/sources.list and
# /etc/apt/sources.list.d/, by default), in the one-line form (LIST, PARTS/*.list), the deb822
# form (PARTS/*.sources) or both. Any of them may be missing, as Debian's container images have
# no LIST: it never fails, so that a message naming them is said whole under set -e.
express_apt_sources() {
    local list=${1:-/etc/apt/sources.list} parts=${2:-/etc/apt/sources.list.d}
    local one_line=() deb822=() file
    for file in "$list" "$parts"/*.list; do
        [ ! -f "$file" ] || one_line+=("$file")
    done
    for file in "$parts"/*.sources; do
        [ ! -f "$file" ] || deb822+=("$file")
    done
    {
        [ ${#one_line[@]} -eq 0 ] ||
            sed -n 's/^deb\(-src\)\{0,1\}[[:space:]]\{1,\}\(\[[^]]*\][[:space:]]\{1,\}\)\{0,1\}\([^[:space:]]*\).*/\3/p' \
                "${one_line[@]}"
        [ ${#deb822[@]} -eq 0 ] ||
            sed -n 's/^URIs:[[:space:]]*//p' "${deb822[@]}" | tr -s ' \t' '\n\n'
    } | { grep . || true; } | sort -u
}

# express_apt_fetch_failed WHAT LOG [LIST PARTS]: when apt's words in LOG say a download failed,
# says so with what was fetched, from where (the sources LIST and PARTS give), and how to try
# again; true then.
express_apt_fetch_failed() {
    local what=$1 log=$2
    shift 2
    grep -qE '^(E|W): (Failed to fetch|Unable to fetch|Some index files failed)|Could not connect|Connection failed|Connection timed out|Temporary failure resolving|Could not resolve' "$log" ||
        return 1
    {
        echo "Не удалось скачать $what: источник не ответил вовремя или не ответил вовсе."
        echo "Источники apt:"
        express_apt_sources "$@" | sed 's/^/  /'
        echo "Что сказал apt:"
        { grep -E '^(E|W|Err):|^  ' "$log" || true; } | { grep -v 'unsandboxed' || true; } |
            tail -n 8 | sed 's/^/  /'
        echo "Проверьте связь с ними (или выберите другое зеркало в /etc/apt/sources.list.d/)" \
            "и запустите ту же команду ещё раз: что уже скачано, второй раз не скачивается."
    } >&2
}

# express_install_missing [extra packages...]
express_install_missing() {
    local missing=()
    local pkg
    for pkg in "${EXPRESS_PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Нужны пакеты: ${missing[*]} (нет sudo)" >&2; return 1; }
        sudo=(sudo)
    fi
    echo "Устанавливаю пакеты: ${missing[*]}"
    # apt's messages in English, which express_apt_wait reads; set past sudo, which would drop
    # them from the environment. An update that could not fetch a list fails here, with what
    # it could not fetch, rather than as a package not found later.
    local log rc=0
    log=$(mktemp)
    EXPRESS_APT_SAID=$log express_apt_wait "${sudo[@]}" env LC_ALL=C \
        DEBIAN_FRONTEND=noninteractive apt-get "${EXPRESS_APT_OPTIONS[@]}" --error-on=any \
        update -qq || rc=$?
    if [ $rc -ne 0 ]; then
        express_apt_fetch_failed "списки пакетов (apt-get update)" "$log" || true
        rm -f "$log"
        return $rc
    fi
    EXPRESS_APT_SAID=$log express_apt_wait "${sudo[@]}" env LC_ALL=C \
        DEBIAN_FRONTEND=noninteractive apt-get "${EXPRESS_APT_OPTIONS[@]}" install -y -qq \
        --no-install-recommends "${missing[@]}" || rc=$?
    [ $rc -eq 0 ] || express_apt_fetch_failed "пакеты (apt-get install ${missing[*]})" "$log" ||
        true
    rm -f "$log"
    return $rc
}

# express_apt_wait COMMAND...: runs an apt-get command line that speaks English, and while
# another package manager holds apt's or dpkg's lock (an update in the background, another copy
# of these scripts) runs it again, for up to EXPRESS_APT_WAIT seconds (600), saying what it
# waits for. Any other failure, or a lock that never comes, fails at once with apt's own words.
# Where EXPRESS_APT_SAID names a file, apt's words of its last try are left there too.
express_apt_wait() {
    local wait=${EXPRESS_APT_WAIT:-600}
    local deadline=$((SECONDS + wait)) said=0 errors rc
    errors=$(mktemp)
    while :; do
        "$@" 2>"$errors" && rc=0 || rc=$?
        if [ $rc -eq 0 ] || ! grep -qE 'Could not get lock|Unable to (acquire|lock)' "$errors"; then
            cat "$errors" >&2
            [ -z "${EXPRESS_APT_SAID:-}" ] || cp "$errors" "$EXPRESS_APT_SAID"
            rm -f "$errors"
            return $rc
        fi
        if [ $SECONDS -ge $deadline ]; then
            echo "apt занят дольше $wait с, ставить пакеты нельзя:" >&2
            cat "$errors" >&2
            rm -f "$errors"
            return 1
        fi
        if [ $said -eq 0 ]; then
            echo "Жду, пока apt освободится (до $wait с): $(grep -m1 -E 'lock' "$errors")" >&2
            said=1
        fi
        sleep 2
    done
}

# express_build BUILD_DIR [cmake options...]
express_build() {
    local dir=$1
    shift
    cmake -S "$EXPRESS_ROOT" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}
