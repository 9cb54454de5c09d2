# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# cmake -DIN=PAGE.in -DOUT=PAGE -DPROGRAM=express-test.wasm -P page.cmake: the page, with the
# program's size in bytes, against which its first screen counts the download.
file(SIZE ${PROGRAM} bytes)
file(READ ${IN} page)
string(REPLACE "@EXPRESS_PROGRAM_BYTES@" "${bytes}" page "${page}")
file(WRITE ${OUT} "${page}")
