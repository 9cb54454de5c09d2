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
    # them from the environment.
    express_apt_wait "${sudo[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
        express_apt_wait "${sudo[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# express_apt_wait COMMAND...: runs an apt-get command line that speaks English, and while
# another package manager holds apt's or dpkg's lock (an update in the background, another copy
# of these scripts) runs it again, for up to EXPRESS_APT_WAIT seconds (600), saying what it
# waits for. Any other failure, or a lock that never comes, fails at once with apt's own words.
express_apt_wait() {
    local wait=${EXPRESS_APT_WAIT:-600}
    local deadline=$((SECONDS + wait)) said=0 errors rc
    errors=$(mktemp)
    while :; do
        "$@" 2>"$errors" && rc=0 || rc=$?
        if [ $rc -eq 0 ] || ! grep -qE 'Could not get lock|Unable to (acquire|lock)' "$errors"; then
            cat "$errors" >&2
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
