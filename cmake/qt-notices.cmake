# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# cmake -DQT_SOURCE=<qtbase source> -DOUT=<file> -P qt-notices.cmake
# The notices a binary distribution of the static Qt asks for: Qt's own licence (LGPL-3.0), and
# each piece of third-party code in the parts of Qt that are linked in (Core, Gui, Widgets, Test
# and the platforms: Windows, offscreen and minimal), with its copyright and its licence text, as Qt's attribution files give them.
set(parts
    src/3rdparty/blake2 src/3rdparty/double-conversion src/3rdparty/easing
    src/3rdparty/freetype src/3rdparty/harfbuzz-ng src/3rdparty/icc src/3rdparty/libjpeg
    src/3rdparty/libpng src/3rdparty/md4 src/3rdparty/md4c src/3rdparty/md5 src/3rdparty/pcre2
    src/3rdparty/pixman src/3rdparty/rfc6234 src/3rdparty/sha1 src/3rdparty/sha3
    src/3rdparty/siphash src/3rdparty/tinycbor src/3rdparty/zlib
    src/corelib/kernel src/corelib/text src/corelib/tools
    src/gui/opengl src/gui/painting src/gui/text
    src/testlib/3rdparty)
set(programs "express-test.exe and qfile.exe")

function(notice dir json index)
    foreach(key Name Version License LicenseId Copyright QtUsage)
        string(JSON ${key} ERROR_VARIABLE none GET "${json}" ${index} ${key})
        if(none)
            set(${key} "")
        endif()
    endforeach()
    set(text "----------------------------------------------------------------------\n")
    string(APPEND text "${Name}")
    if(Version)
        string(APPEND text " ${Version}")
    endif()
    string(APPEND text "\n${QtUsage}\nLicence: ${License} (${LicenseId})\n\n${Copyright}\n\n")
    set(files)
    string(JSON file ERROR_VARIABLE none GET "${json}" ${index} LicenseFile)
    if(NOT none)
        list(APPEND files "${file}")
    endif()
    string(JSON count ERROR_VARIABLE none LENGTH "${json}" ${index} LicenseFiles)
    if(NOT none AND count GREATER 0)
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            string(JSON file GET "${json}" ${index} LicenseFiles ${i})
            list(APPEND files "${file}")
        endforeach()
    endif()
    foreach(file ${files})
        if(NOT EXISTS "${dir}/${file}")
            message(FATAL_ERROR "no licence text ${dir}/${file}")
        endif()
        file(READ "${dir}/${file}" licence)
        string(APPEND text "${licence}\n")
    endforeach()
    file(APPEND "${OUT}" "${text}\n")
endfunction()

file(WRITE "${OUT}" "Qt ${QT_VERSION}, linked statically into ${programs}.\n"
    "Qt is available under the GNU Lesser General Public License, version 3; its full text\n"
    "follows. express-test itself is free software under the GNU GPL, version 3 or later, and\n"
    "its whole source, with which these programs can be rebuilt against any Qt, is available.\n\n")
file(READ "${QT_SOURCE}/LICENSES/LGPL-3.0-only.txt" lgpl)
file(APPEND "${OUT}" "${lgpl}\n\nThird-party code inside Qt\n\n")
foreach(part ${parts})
    set(path "${QT_SOURCE}/${part}/qt_attribution.json")
    # Qt's versions move code between folders (6.4 keeps SipHash in corelib/tools, 6.8 in
    # 3rdparty/siphash): a folder with no attribution file in this version holds no such code.
    if(NOT EXISTS "${path}")
        continue()
    endif()
    file(READ "${path}" json)
    string(JSON type TYPE "${json}")
    if(type STREQUAL "ARRAY")
        string(JSON count LENGTH "${json}")
        math(EXPR last "${count} - 1")
        foreach(i RANGE ${last})
            string(JSON entry GET "${json}" ${i})
            notice("${QT_SOURCE}/${part}" "${entry}" "")
        endforeach()
    else()
        notice("${QT_SOURCE}/${part}" "${json}" "")
    endif()
endforeach()
