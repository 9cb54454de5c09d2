# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by test.sh and bench/web.sh: tools from the npm registry, each at a pinned version,
# installed once into the cache outside the checkout (Debian's npm installs them).

EXPRESS_NPM_CACHE=${EXPRESS_NPM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/express-test/npm}
EXPRESS_AXE_VERSION=4.10.2
EXPRESS_PUPPETEER_VERSION=24.40.0

# express_npm_tool NAME VERSION: the folder of the package NAME@VERSION, installed if missing.
express_npm_tool() {
    local dir="$EXPRESS_NPM_CACHE/$1-$2"
    if [ ! -f "$dir/.installed" ]; then
        command -v npm >/dev/null || express_install_missing npm || return 1
        mkdir -p "$EXPRESS_NPM_CACHE"
        local work
        work=$(mktemp -d "$EXPRESS_NPM_CACHE/.install.XXXXXX")
        # Made aside and put in place whole: a run beside this one finds it whole or not at all.
        npm install --prefix "$work" --no-audit --no-fund --no-save --loglevel=error \
            "$1@$2" >&2 && touch "$work/.installed" || {
            rm -rf "$work"
            return 1
        }
        mv -T "$work" "$dir" 2>/dev/null || rm -rf "$work"
    fi
    echo "$dir/node_modules/$1"
}
