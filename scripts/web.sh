# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by test.sh --web and run.sh --web: the program built for WebAssembly, left in
# build-web/ as a static site. Debian 12's Qt 6.4 has no accessibility layer for the browser, so
# the build runs in a Debian 13 chroot (Qt 6.8.2, emscripten 3.1.69), made for the run and
# removed after it, with this checkout and the Qt cache seen at their own paths inside. There,
# Qt for WebAssembly is built once into the cache (scripts/static-qt.sh); a native qfile makes
# the sample questions.

EXPRESS_WEB_RELEASE=13
EXPRESS_WEB_CHROOT_PACKAGES=(emscripten cmake ninja-build g++ patch xz-utils brotli qt6-base-dev
    qt6-base-dev-tools fonts-liberation fonttools)

# express_web_build: builds the site. As root itself; through sudo otherwise, the files made
# then given back to the user.
express_web_build() {
    source "$EXPRESS_ROOT/scripts/static-qt.sh"
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || {
            echo "Сборке для браузера нужны права root (chroot, mount), а sudo нет." >&2
            return 1
        }
        mkdir -p "$EXPRESS_QT_CACHE"
        sudo env EXPRESS_ROOT="$EXPRESS_ROOT" EXPRESS_QT_CACHE="$EXPRESS_QT_CACHE" \
            EXPRESS_WEB_BENCH="${EXPRESS_WEB_BENCH:-}" \
            TMPDIR="${TMPDIR:-/var/tmp}" CI="${CI:-}" \
            bash -c 'source "$EXPRESS_ROOT/scripts/web.sh" && express_web_build' || return 1
        sudo chown -R "$(id -u):$(id -g)" "$EXPRESS_ROOT/build-web" "$EXPRESS_ROOT/build-wasm" \
            "$EXPRESS_QT_CACHE"
        return
    fi
    source "$EXPRESS_ROOT/scripts/debian.sh"
    command -v mmdebstrap >/dev/null || {
        echo "Нет mmdebstrap: установите пакет mmdebstrap" >&2
        return 1
    }
    mkdir -p "$EXPRESS_QT_CACHE"
    local root
    root=$(mktemp -d "${TMPDIR:-/var/tmp}/express-web.XXXXXX")
    local ok=0
    express_debian_make "$EXPRESS_WEB_RELEASE" "$root" "${EXPRESS_WEB_CHROOT_PACKAGES[@]}" &&
        express_debian_enter "$root" \
            "cd '$EXPRESS_ROOT' && EXPRESS_QT_CACHE='$EXPRESS_QT_CACHE' \
                EXPRESS_WEB_BENCH='${EXPRESS_WEB_BENCH:-}' scripts/web-build.sh" \
            "$EXPRESS_ROOT" "$EXPRESS_QT_CACHE" && ok=1
    # The namespace has ended, and its mounts with it: only the chroot's own files go.
    rm -rf --one-file-system "$root"
    [ $ok -eq 1 ]
}
