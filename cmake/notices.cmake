# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# express_notices(OUT): the notices of what is built into the programs beside our own code:
# the static Qt's (made beside it by scripts/static-qt.sh), then the faces with their licence.
function(express_notices out)
    set(qt_notices ${QT6_INSTALL_PREFIX}/notices/THIRD-PARTY-NOTICES.txt)
    if(NOT EXISTS ${qt_notices})
        message(FATAL_ERROR "no licence notices beside this Qt (${qt_notices}): scripts/test.sh "
                            "--windows or --web builds the Qt it uses with them")
    endif()
    file(READ ${qt_notices} notices)
    if(EXPRESS_EMBED_FONTS)
        file(READ ${PROJECT_SOURCE_DIR}/data/fonts/liberation-serif.txt font)
        file(READ ${PROJECT_SOURCE_DIR}/LICENSES/OFL-1.1.txt ofl)
        string(REPEAT "-" 70 rule)
        string(APPEND notices "${rule}\n${font}\n${ofl}")
    endif()
    file(WRITE ${out} "${notices}")
endfunction()
