# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by test.sh and bench/web.sh: tools from the npm registry, each at a pinned version,
# installed once into the cache outside the checkout (Debian's npm installs them).

EXPRESS_NPM_CACHE=${EXPRESS_NPM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/express-test/npm}
EXPRESS_AXE_VERSION=4.10.2
EXPRESS_PUPPETEER_VERSION=24.40.0
EXPRESS_OBSERVATORY_VERSION=1.4.8

# express_npm_tool NAME VERSION [NPM OPTIONS...]: the folder of the package NAME@VERSION,
# installed if missing.
express_npm_tool() {
    local name=$1 version=$2
    shift 2
    # A scoped package (@scope/name) in a folder of one level, as every other.
    local dir="$EXPRESS_NPM_CACHE/${name//\//+}-$version"
    if [ ! -f "$dir/.installed" ]; then
        command -v npm >/dev/null || express_install_missing npm || return 1
        mkdir -p "$EXPRESS_NPM_CACHE"
        local work
        work=$(mktemp -d "$EXPRESS_NPM_CACHE/.install.XXXXXX")
        # Made aside and put in place whole: a run beside this one finds it whole or not at all.
        npm install --prefix "$work" --no-audit --no-fund --no-save --loglevel=error "$@" \
            "$name@$version" >&2 && touch "$work/.installed" || {
            rm -rf "$work"
            return 1
        }
        # Another run may have put it in place meanwhile: then that one stands.
        mv -T "$work" "$dir" 2>/dev/null || rm -rf "$work"
        [ -f "$dir/.installed" ] || return 1
    fi
    echo "$dir/node_modules/$name"
}

# express_observatory: the folder of MDN's HTTP Observatory, installed if missing. Its install
# step would download a CA list and the HSTS preload list, which nothing here can reach: it is
# installed without, its preload list empty (a test site is on none), and a test gives it the
# test's own CA.
express_observatory() {
    local dir
    dir=$(express_npm_tool @mdn/mdn-http-observatory "$EXPRESS_OBSERVATORY_VERSION" \
        --ignore-scripts) || return 1
    [ -f "$dir/conf/hsts-preload.json" ] || echo '{}' >"$dir/conf/hsts-preload.json" || return 1
    echo "$dir"
}
