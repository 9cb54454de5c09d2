# SPDX-FileCopyrightText: 2026 The express-test developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Read by cpack when it runs: the package's maintainer is the person who builds it, named as
# Debian's own tools name them, never an address made up here.
if(CPACK_GENERATOR STREQUAL "DEB")
    if(NOT DEFINED ENV{DEBFULLNAME} OR NOT DEFINED ENV{DEBEMAIL})
        message(FATAL_ERROR "Set DEBFULLNAME and DEBEMAIL to the maintainer's name and e-mail "
                            "address, e.g. DEBFULLNAME='Ada Lovelace' DEBEMAIL=ada@example.org")
    endif()
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
    set(CPACK_PACKAGE_CONTACT "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
