# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by test.sh --windows: a static Qt for 64-bit Windows, built once from Debian's own
# qt6-base source with the MinGW-w64 cross compiler and kept in a cache outside the checkout.
# The cache is keyed by the Qt version, the configure options and the toolchain; it is built
# aside and renamed into place only when whole, and a cache missing any part is rebuilt.

EXPRESS_QT_CACHE=${EXPRESS_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/express-test}

# Qt's own configure options; changing one changes the key, so the next run builds anew.
EXPRESS_QT_OPTIONS=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
)
EXPRESS_QT_WINDOWS_OPTIONS=(
    # Debian's source drops the Wintab header.
    -DFEATURE_tabletevent=OFF
    # 6.4's Windows platform plugin does not compile without OpenGL.
    -DINPUT_opengl=desktop
)
# The files a whole static Qt has; a cache without any of them is half-built.
express_qt_complete() {
    local prefix=$1 key=$2 platform=$3
    [ -f "$prefix/.express-qt-key" ] && [ "$(cat "$prefix/.express-qt-key")" = "$key" ] &&
        [ -x "$prefix/bin/qt-cmake" ] &&
        [ -f "$prefix/lib/libQt6Core.a" ] && [ -f "$prefix/lib/libQt6Widgets.a" ] &&
        [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ] || return 1
    case "$platform" in
        windows)
            [ -f "$prefix/lib/libQt6Test.a" ] &&
                [ -f "$prefix/plugins/platforms/libqwindows.a" ] &&
                [ -f "$prefix/plugins/platforms/libqoffscreen.a" ]
            ;;
    esac
}

# Fetches Debian's qt6-base source of the given version into DIR, through apt with a deb-src
# list of its own for that one call, so the system's apt configuration stays as it was.
express_qt_fetch_source() {
    local version=$1 dir=$2
    local apt
    apt=$(mktemp -d)
    mkdir -p "$apt/parts" "$apt/lists/partial"
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/parts/$(basename "$f")"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/sources.list"
    else
        : >"$apt/sources.list"
    fi
    local opts=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/parts"
        -o "Dir::State::Lists=$apt/lists")
    # Bounded as every download of apt's here (scripts/deps.sh); a list it could not fetch
    # fails the update, rather than the source later as a package apt does not know.
    local ok=0
    if LC_ALL=C apt-get "${opts[@]}" "${EXPRESS_APT_OPTIONS[@]}" --error-on=any update -qq \
        >"$apt/log" 2>&1 &&
        (cd "$dir" && LC_ALL=C apt-get "${opts[@]}" "${EXPRESS_APT_OPTIONS[@]}" source \
            --download-only -qq "qt6-base=$version") >>"$apt/log" 2>&1; then
        ok=1
    fi
    if [ $ok -eq 0 ] || ! ls "$dir"/qt6-base_*.orig.tar.* >/dev/null 2>&1; then
        express_apt_fetch_failed "исходники Qt (пакет-источник qt6-base $version из Debian)" \
            "$apt/log" "$apt/sources.list" "$apt/parts" || {
            cat "$apt/log" >&2
            echo "Не удалось получить исходники Qt: пакет-источник qt6-base $version из Debian" \
                "(apt-get source qt6-base)." >&2
        }
        rm -rf "$apt"
        return 1
    fi
    rm -rf "$apt"
}

# The licence notices a binary distribution of this Qt carries, from the source it was built
# from: made once beside the cached Qt (notices/THIRD-PARTY-NOTICES.txt), written aside and
# renamed into place.
express_qt_notices() {
    local prefix=$1 version=$2 src=$3 platform=$4
    local notices=$prefix/notices/THIRD-PARTY-NOTICES.txt
    [ -s "$notices" ] && return 0
    local tmp
    tmp=$(mktemp -d "$EXPRESS_QT_CACHE/.notices.XXXXXX")
    local upstream=${version%%+*}
    if ! { tar -xf "$src"/qt6-base_*.orig.tar.* -C "$tmp" &&
        mkdir -p "$prefix/notices" &&
        cmake -DQT_SOURCE="$(ls -d "$tmp"/qtbase-*)" -DQT_VERSION="${upstream%%-*}" \
            -DOUT="$notices.part" -P "$EXPRESS_ROOT/cmake/qt-notices.cmake"; }; then
        rm -rf "$tmp" "$notices.part"
        echo "Не удалось собрать лицензии Qt из исходников в $src" >&2
        return 1
    fi
    mv "$notices.part" "$notices"
    rm -rf "$tmp"
}

# express_static_qt windows: prints the prefix of the static Qt for that platform, building
# it first when needed.
express_static_qt() {
    local platform=$1
    local version
    version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) || {
        echo "Нужен qt6-base-dev-tools: из него берутся moc, rcc и uic." >&2
        return 1
    }
    local toolchain compiler options=()
    case "$platform" in
        windows)
            toolchain=$EXPRESS_ROOT/cmake/mingw-w64.cmake
            compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null) || {
                echo "Нет кросс-компилятора: пакет g++-mingw-w64-x86-64-posix." >&2
                return 1
            }
            compiler="mingw g++ $compiler"
            options=("${EXPRESS_QT_WINDOWS_OPTIONS[@]}")
            ;;
        *) echo "express_static_qt: нет платформы «$platform»" >&2; return 2 ;;
    esac
    local key
    key=$(printf '%s\n' "qt6-base $version" "$compiler" "${EXPRESS_QT_OPTIONS[@]}" "${options[@]}" |
        cat - "$toolchain" |
        sha256sum | cut -c1-12)
    local upstream=${version%%+*}
    upstream=${upstream%%-*}
    local prefix=$EXPRESS_QT_CACHE/qt-$upstream-$platform-static-$key
    [ "$platform" = windows ] && prefix=$EXPRESS_QT_CACHE/qt-$upstream-mingw-static-$key
    local src=$EXPRESS_QT_CACHE/source-$version
    if express_qt_complete "$prefix" "$key" "$platform"; then
        express_qt_notices "$prefix" "$version" "$src" "$platform" || return 1
        echo "$prefix"
        return 0
    fi
    [ -e "$prefix" ] && echo "Кэш Qt в $prefix неполон: собираю заново." >&2
    rm -rf "$prefix"
    mkdir -p "$EXPRESS_QT_CACHE"

    if ! ls "$src"/qt6-base_*.orig.tar.* >/dev/null 2>&1; then
        rm -rf "$src" "$src.part"
        mkdir -p "$src.part"
        express_qt_fetch_source "$version" "$src.part" || { rm -rf "$src.part"; return 1; }
        mv "$src.part" "$src"
    fi

    # Built aside, then renamed: a run stopped half-way leaves nothing that looks whole.
    # A build left by a run that was stopped, old enough not to be another run's.
    find "$EXPRESS_QT_CACHE" -maxdepth 1 -name '.build-*' -mmin +720 -exec rm -rf {} + 2>/dev/null
    local work
    work=$(mktemp -d "$EXPRESS_QT_CACHE/.build-$key.XXXXXX")
    local stage=$work/prefix
    echo "Собираю статический Qt $upstream для $platform (один раз, в $prefix)…" >&2
    local started=$SECONDS
    # The toolchain file moves with the prefix.
    local stage_toolchain=$stage/$(basename "$toolchain")
    if ! {
        tar -xf "$src"/qt6-base_*.orig.tar.* -C "$work" &&
            mkdir -p "$stage" &&
            cp "$toolchain" "$stage_toolchain" &&
            cmake -S "$work"/qtbase-* -B "$work/build" -G Ninja \
                -DCMAKE_TOOLCHAIN_FILE="$stage_toolchain" \
                -DCMAKE_INSTALL_PREFIX="$stage" \
                -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
                "${EXPRESS_QT_OPTIONS[@]}" "${options[@]}" &&
            cmake --build "$work/build" --parallel "$(nproc)" &&
            cmake --install "$work/build"
    } >"$work/log" 2>&1; then
        tail -n 60 "$work/log" >&2
        echo "Сборка Qt для $platform не удалась; журнал: $work/log" >&2
        return 1
    fi
    echo "$key" >"$stage/.express-qt-key"
    rm -rf "$work/build" "$work"/qtbase-*
    grep -rl --null "$stage" "$stage/lib/cmake" "$stage/bin" 2>/dev/null |
        xargs -0 -r sed -i "s|$stage|$prefix|g"
    mv "$stage" "$prefix"
    rm -rf "$work"
    echo "Qt для $platform собран за $((SECONDS - started)) с." >&2
    express_qt_complete "$prefix" "$key" "$platform" ||
        { echo "Кэш Qt неполон после сборки." >&2; return 1; }
    express_qt_notices "$prefix" "$version" "$src" "$platform" || return 1
    echo "$prefix"
}

# express_qt_cmake PREFIX BUILD ARGS...: configures the build folder BUILD with the static Qt in
# PREFIX. A folder configured before with another Qt (the options changed) is
# configured afresh: its cache would go on finding the old one's packages.
express_qt_cmake() {
    local qt=$1 build=$2
    shift 2
    local fresh=()
    [ -f "$build/CMakeCache.txt" ] && [ "$(cat "$build/.express-qt" 2>/dev/null)" != "$qt" ] &&
        fresh=(--fresh)
    "$qt/bin/qt-cmake" ${fresh[@]+"${fresh[@]}"} -S "$EXPRESS_ROOT" -B "$build" "$@" &&
        echo "$qt" >"$build/.express-qt"
}
