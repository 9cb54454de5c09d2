# SPDX-FileCopyrightText: 2026 The express-test developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# express_windows_resources(TARGET DESCRIPTION): the program's icon, version information and
# application manifest, compiled into the executable.
set(EXPRESS_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})

function(express_windows_resources target description)
    set(out ${CMAKE_BINARY_DIR}/windows-resources)
    set(icon ${out}/express-test.ico)
    if(NOT TARGET express_icon)
        find_program(CONVERT convert REQUIRED) # ImageMagick
        set(sizes 16 32 48 256)
        set(pngs)
        foreach(size ${sizes})
            list(APPEND pngs ${PROJECT_SOURCE_DIR}/data/icons/express-test-${size}.png)
        endforeach()
        add_custom_command(OUTPUT ${icon}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
            COMMAND ${CONVERT} ${pngs} ${icon}
            DEPENDS ${pngs}
            COMMENT "The program's icon for Windows"
            VERBATIM)
        add_custom_target(express_icon DEPENDS ${icon})
    endif()
    set(EXPRESS_TARGET ${target})
    set(EXPRESS_DESCRIPTION ${description})
    set(EXPRESS_ICON ${icon})
    set(EXPRESS_MANIFEST ${out}/${target}.manifest)
    configure_file(${EXPRESS_WINDOWS_DIR}/express-test.manifest.in ${EXPRESS_MANIFEST} @ONLY)
    configure_file(${EXPRESS_WINDOWS_DIR}/program.rc.in ${out}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${out}/${target}.rc)
    set_source_files_properties(${out}/${target}.rc PROPERTIES
        OBJECT_DEPENDS "${icon};${EXPRESS_MANIFEST}")
    add_dependencies(${target} express_icon)
endfunction()
