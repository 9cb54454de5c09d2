#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Run by scripts/web.sh inside its Debian 13 chroot: Qt for WebAssembly (built once into the
# cache), a native qfile for the sample questions, then the program and its site in build-web/.
set -euo pipefail
EXPRESS_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$EXPRESS_ROOT/scripts/static-qt.sh"

# Qt's CMake files for the browser find emscripten through it.
export EMSDK=/usr/share/emscripten
qt=$(express_static_qt web)
host="$EXPRESS_ROOT/build-wasm/host"
cmake -S "$EXPRESS_ROOT" -B "$host" -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build "$host" --target qfile >/dev/null

# Debian's Qt leaves the platform plugins out of a static program unless asked; Debian 13's
# faces are Liberation 2 under the old name.
express_qt_cmake "$qt" "$EXPRESS_ROOT/build-wasm/web" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
    -DEXPRESS_HOST_QFILE="$host/tools/qfile" \
    -DEXPRESS_FONT_DIR=/usr/share/fonts/truetype/liberation \
    -DEXPRESS_WEB_SITE="$EXPRESS_ROOT/build-web" \
    `# bench/web.sh: the floor, a bare Qt label built with the same Qt` \
    -DEXPRESS_BENCH="${EXPRESS_WEB_BENCH:-OFF}" \
    >/dev/null
cmake --build "$EXPRESS_ROOT/build-wasm/web" --parallel "$(nproc)"
# The faces the site carries, Qt's and the program's, where the tests find them.
rm -rf "$EXPRESS_ROOT/build-wasm/faces"
mkdir -p "$EXPRESS_ROOT/build-wasm/faces"
cp "$qt"/faces/*.ttf "$EXPRESS_ROOT"/build-wasm/web/windows/faces/*.ttf "$EXPRESS_ROOT/build-wasm/faces/"
