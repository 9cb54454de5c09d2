# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by test.sh --web and run.sh --web: the page, its windows in HTML over the test's logic
# built with Debian's own emscripten, without Qt, left in build-page/site/ as a static site.

# fonts-liberation2, python3-fonttools and python3-brotli: the serif faces the site carries, as
# WOFF2.
EXPRESS_PAGE_PACKAGES=(emscripten nodejs brotli fonts-liberation2 python3-fonttools python3-brotli)

# express_page_build QFILE: builds the site; QFILE, a native qfile, makes the sample questions.
express_page_build() {
    local build="$EXPRESS_ROOT/build-page"
    # emscripten's optimizer finds Debian's acorn there, whichever Node is first on the PATH.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    emcmake cmake -S "$EXPRESS_ROOT" -B "$build" -DEXPRESS_PAGE=ON -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DEXPRESS_HOST_QFILE="$1" >/dev/null
    cmake --build "$build" --parallel "$(nproc)"
}
