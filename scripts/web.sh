# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by test.sh --web, run.sh --web and bench/web.sh: the page, its windows in HTML over
# the test's logic built with Debian's own emscripten, left in build-web/site/ as a static site,
# with the same files in build-web/express-test-VERSION-web.zip beside it.

# fonts-liberation2, python3-fonttools and python3-brotli: the serif faces the site carries, as
# WOFF2. brotli and gzip: the precompressed copies beside its files.
EXPRESS_WEB_PACKAGES=(emscripten nodejs brotli gzip fonts-liberation2 python3-fonttools
    python3-brotli)
EXPRESS_WEB_SITE=$EXPRESS_ROOT/build-web/site

# express_web_build QFILE: builds the site; QFILE, a native qfile, makes the sample questions.
express_web_build() {
    local build="$EXPRESS_ROOT/build-web"
    command -v emcmake >/dev/null || {
        echo "Нет emscripten: установите пакет emscripten" >&2
        return 1
    }
    # emscripten's optimizer finds Debian's acorn there, whichever Node is first on the PATH.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    emcmake cmake -S "$EXPRESS_ROOT" -B "$build" -DEXPRESS_PAGE=ON -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DEXPRESS_HOST_QFILE="$1" >/dev/null
    cmake --build "$build" --parallel "$(nproc)"
}
