#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
#   scripts/test.sh              the plain build
#   scripts/test.sh --sanitize   the same suite built by clang with ASan, UBSan and
#                                LeakSanitizer, plus the libFuzzer targets, each run for a while
#   scripts/test.sh --windows    the programs cross-built for Windows against a static Qt (built
#                                once, cached), the installer and the zip, and their tests under Wine
#   scripts/test.sh --debian N   the plain suite on Debian N (13: trixie), in a chroot of its own
#   scripts/test.sh --web        the page, its windows in HTML over the test's logic built for
#                                WebAssembly with Debian's emscripten, as the static site
#                                build-web/site/; its tests in Chromium, Firefox and WebKit, behind
#                                serve-web.py's handler, nginx and Apache
set -euo pipefail
EXPRESS_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EXPRESS_ROOT/scripts/deps.sh"

usage="usage: scripts/test.sh [--sanitize | --windows | --web | --debian N]"
mode=plain
case "${1:-}" in
    "") ;;
    --sanitize) mode=sanitize ;;
    --windows) mode=windows ;;
    --web) mode=web ;;
    --debian)
        [ -n "${2:-}" ] || { echo "$usage" >&2; exit 2; }
        source "$EXPRESS_ROOT/scripts/debian.sh"
        EXPRESS_PACKAGES=(mmdebstrap git)
        express_install_missing
        express_test_on_debian "$2"
        exit
        ;;
    *) echo "$usage" >&2; exit 2 ;;
esac

if [ "$mode" = sanitize ]; then
    express_install_missing clang libclang-rt-dev
    build="$EXPRESS_ROOT/build-sanitize"
    CC=clang CXX=clang++ express_build "$build" -DEXPRESS_SANITIZE=ON -DEXPRESS_FUZZ=ON \
        -DCMAKE_BUILD_TYPE=Debug
    # Any report fails the test it comes from. Leaks of the toolkit's own are suppressed, each
    # with its reason, in autotests/lsan.supp; ours are not.
    # The full unwinder: the fast one stops at the frame of a library that is gone by exit (an
    # EGL driver the Wayland platform dlopens and closes), and a leak whose stack stops there
    # matches no suppression.
    export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0"
    # A copy anyone can read: some tests run the program as another user, and the checkout
    # may sit in a folder only its owner can enter.
    suppressions=$(mktemp /tmp/express-lsan.XXXXXX.supp)
    trap 'rm -f "$suppressions"' EXIT
    cp "$EXPRESS_ROOT/autotests/lsan.supp" "$suppressions"
    chmod 644 "$suppressions"
    export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
elif [ "$mode" = windows ]; then
    # fonts-liberation2: the serif faces built into the programs. fonts-urw-base35 and
    # fonts-dejavu-extra: other serif faces, which Wine would take for Times New Roman, so that
    # the tests show the programs keep their own. python3-fonttools: a face named Times New
    # Roman, which they take where Windows has it. mmdebstrap: the Debian 13 chroot of tst_uia.
    express_install_missing g++-mingw-w64-x86-64-posix wine wine64 nsis ninja-build xz-utils \
        e2fsprogs fonts-liberation2 fonts-urw-base35 fonts-dejavu-extra python3-fonttools mmdebstrap
    source "$EXPRESS_ROOT/scripts/static-qt.sh"
    qt=$(express_static_qt windows)
    windows="$EXPRESS_ROOT/build-windows"
    # The native build makes the sample questions for the cross build and drives its programs.
    build="$EXPRESS_ROOT/build"
    express_build "$build" -DEXPRESS_WINDOWS_BUILD="$windows"
    express_qt_cmake "$qt" "$windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DEXPRESS_HOST_QFILE="$build/tools/qfile" \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$EXPRESS_ROOT/autotests/with-xvfb.sh;$EXPRESS_ROOT/autotests/with-wine.sh" \
        >/dev/null
    cmake --build "$windows" --parallel "$(nproc)"
    cmake --build "$windows" --target windows_packages
    (cd "$windows" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
    cd "$build"
    ctest --output-on-failure --label-regex windows --timeout 1200
    exit
elif [ "$mode" = web ]; then
    source "$EXPRESS_ROOT/scripts/web.sh"
    # The browsers (Chromium with its driver, Firefox, WebKit's MiniBrowser under an X server of
    # the test's own), the servers, and Orca's run (from the plain suite's packages).
    # openssl and libnss3-tools: the https tests' own CA, and a browser that trusts it.
    # unzip: the zip unpacked as a host does.
    express_install_missing chromium chromium-driver python3-selenium nginx \
        libnginx-mod-http-brotli-static apache2 webkit2gtk-driver xvfb firefox-esr openssl \
        libnss3-tools iproute2 unzip "${EXPRESS_WEB_PACKAGES[@]}"
    # The native build runs the browser tests, and its qfile makes the site's sample questions.
    build="$EXPRESS_ROOT/build"
    source "$EXPRESS_ROOT/scripts/npm.sh"
    axe=$(express_npm_tool axe-core "$EXPRESS_AXE_VERSION")
    puppeteer=$(express_npm_tool puppeteer-core "$EXPRESS_PUPPETEER_VERSION")
    observatory=$(express_observatory)
    express_build "$build" -DEXPRESS_WINDOWS_BUILD= -DEXPRESS_WEB_SITE="$EXPRESS_WEB_SITE" \
        -DEXPRESS_AXE="$axe/axe.min.js" -DEXPRESS_PUPPETEER="$puppeteer" \
        -DEXPRESS_OBSERVATORY="$observatory"
    express_web_build "$build/tools/qfile"
    cd "$build"
    ctest --output-on-failure --label-regex web --parallel "$(nproc)" --timeout 600
    exit
else
    express_install_missing
    build="$EXPRESS_ROOT/build"
    # Without the Windows programs' tests and the browser's, which --windows and --web run.
    express_build "$build" -DEXPRESS_WINDOWS_BUILD= -DEXPRESS_WEB_SITE= -DEXPRESS_AXE= \
        -DEXPRESS_PUPPETEER= -DEXPRESS_OBSERVATORY=
fi
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
