# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by test.sh and bench/web.sh: tools from the npm registry, each at a pinned version,
# installed once into the cache outside the checkout (Debian's npm installs them).

EXPRESS_NPM_CACHE=${EXPRESS_NPM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/express-test/npm}
EXPRESS_AXE_VERSION=4.10.2
EXPRESS_PUPPETEER_VERSION=24.40.0
EXPRESS_OBSERVATORY_VERSION=1.4.8
# A tool's install is bounded: npm's own fetch timeout gives up a request silent for 60 s and
# tries it twice more, but nothing of npm's bounds a connection that never completes its TLS
# handshake, so the whole install is bounded too, at EXPRESS_NPM_BOUND seconds: 5 minutes,
# some ten times what the largest of these tools takes on a slow line.
EXPRESS_NPM_BOUND=${EXPRESS_NPM_BOUND:-300}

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
        local rc=0
        timeout --kill-after=10 "$EXPRESS_NPM_BOUND" npm install --prefix "$work" --no-audit \
            --no-fund --no-save --loglevel=error --fetch-timeout=60000 --fetch-retries=2 "$@" \
            "$name@$version" >&2 || rc=$?
        if [ $rc -ne 0 ]; then
            rm -rf "$work"
            local registry
            registry=$(npm config get registry 2>/dev/null)
            if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
                echo "Не удалось установить $name@$version из реестра npm ($registry):" \
                    "за $EXPRESS_NPM_BOUND с установка не закончилась, реестр не отвечает." >&2
            else
                echo "Не удалось установить $name@$version из реестра npm ($registry)." >&2
            fi
            echo "Проверьте связь с ним и запустите ту же команду ещё раз; на медленной связи" \
                "дайте установке больше времени: EXPRESS_NPM_BOUND=900 перед командой." >&2
            return 1
        fi
        touch "$work/.installed"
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
