# SPDX-License-Identifier: MIT
# Checks an installed tree of Pelmora: exactly the program, its desktop entry, AppStream
# metainfo, icons, manual page and documents (with their doc-base registration) are there; the program runs; the validators that a
# packager and a software centre use find nothing wrong; the manual page renders; the about page
# and the licence say what they must.
#
#   cmake -DPREFIX=... -DVERSION=1.0.0 [-DBUILD_DIR=...] [-DDESKTOP_FILE_VALIDATE=...]
#         [-DAPPSTREAMCLI=...] [-DMAN=...] -P check_install.cmake
#
# With BUILD_DIR, that build is first installed into PREFIX, an emptied folder. A validator
# that is not given (or not found) is not run.

cmake_minimum_required(VERSION 3.25)

set(app_id io.github.pelmora.Pelmora)
set(docs share/doc/pelmora)

if(DEFINED BUILD_DIR)
    file(REMOVE_RECURSE "${PREFIX}")
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
        RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "cmake --install failed: ${result}")
    endif()
endif()

# Runs a checker on an installed file; it must succeed and print nothing.
function(expect_silent_success what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
        ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "" OR NOT errors STREQUAL "")
        message(FATAL_ERROR "${what}: exit ${result}\n${output}${errors}")
    endif()
endfunction()

set(expected
    bin/pelmora
    share/applications/${app_id}.desktop
    share/metainfo/${app_id}.metainfo.xml
    share/icons/hicolor/16x16/apps/pelmora.png
    share/icons/hicolor/32x32/apps/pelmora.png
    share/icons/hicolor/48x48/apps/pelmora.png
    share/icons/hicolor/128x128/apps/pelmora.png
    share/man/man1/pelmora.1.gz
    share/doc-base/pelmora
    ${docs}/about.html
    ${docs}/changelog.gz
    ${docs}/copyright)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
list(SORT expected)
if(NOT installed STREQUAL expected)
    string(REPLACE ";" "\n  " installed "${installed}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

# Without a display it starts and ends at once with its exit code -1.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
        --unset=QT_QPA_PLATFORM "${PREFIX}/bin/pelmora"
    RESULT_VARIABLE started
    OUTPUT_QUIET ERROR_QUIET)
if(NOT started EQUAL 255)
    message(FATAL_ERROR "bin/pelmora did not run to its no-display exit: ${started}")
endif()

# The desktop entry: valid, starts the program with its icon, and says what it is for in both
# languages in a sentence of its own.
set(entry_file "${PREFIX}/share/applications/${app_id}.desktop")
if(DESKTOP_FILE_VALIDATE)
    expect_silent_success("desktop-file-validate" "${DESKTOP_FILE_VALIDATE}" "${entry_file}")
endif()
file(STRINGS "${entry_file}" entry ENCODING UTF-8)
foreach(line "Type=Application" "Name=Pelmora" "Exec=pelmora" "Icon=pelmora"
        "Comment=Turn Chinese text into toneless pinyin"
        "Comment[zh_CN]=把中文文本转换成不带声调的拼音")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
    endif()
endforeach()

# The AppStream metainfo: valid, for this desktop entry, without a remark. Its developer entry is
# the current form, which AppStream before 1.0 (Debian 12's) does not know yet: that remark alone
# is expected there.
set(metainfo_file "${PREFIX}/share/metainfo/${app_id}.metainfo.xml")
if(APPSTREAMCLI)
    execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --no-color "${metainfo_file}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    string(REGEX MATCHALL "(^|\n)[EWI]: [^\n]*" issues "${output}")
    execute_process(COMMAND "${APPSTREAMCLI}" --version OUTPUT_VARIABLE appstream_version)
    if(appstream_version MATCHES "AppStream version: 0\\.")
        list(FILTER issues EXCLUDE REGEX "^\n?I: ${app_id}:[0-9]+: unknown-tag developer$")
    endif()
    if(NOT result EQUAL 0 OR issues OR NOT errors STREQUAL "")
        message(FATAL_ERROR "appstreamcli validate: exit ${result}\n${output}${errors}")
    endif()
endif()
file(READ "${metainfo_file}" metainfo)
foreach(element "<id>${app_id}</id>" "<launchable type=\"desktop-id\">${app_id}.desktop<"
        "<url type=\"homepage\">https://pelmora.github.io/<"
        "<project_license>MIT" "<content_rating type=\"oars-1.1\"" "<summary xml:lang=\"zh-CN\">")
    string(FIND "${metainfo}" "${element}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the metainfo lacks ${element}")
    endif()
endforeach()

# The manual page renders without a warning and says what a user needs to know.
if(MAN)
    set(page "${PREFIX}/share/man/man1/pelmora.1.gz")
    # As lintian looks at manual pages.
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8
            "${MAN}" --warnings -E UTF-8 -l -Tutf8 -Z "${page}"
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE warnings)
    if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
        message(FATAL_ERROR "man --warnings: exit ${result}\n${warnings}")
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C.UTF-8 MANWIDTH=80
            "${MAN}" -E UTF-8 -l -P cat "${page}"
        RESULT_VARIABLE result OUTPUT_VARIABLE rendered ERROR_VARIABLE errors)
    if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
        message(FATAL_ERROR "man -l: exit ${result}\n${errors}")
    endif()
    foreach(part "pelmora - turn Chinese text into toneless pinyin" "OPTIONS" "no options"
            "ignores every argument" "EXIT STATUS" "255" "DISPLAY" "QT_QPA_PLATFORM" "qt6-wayland"
            "Pelmora ${VERSION}")
        string(FIND "${rendered}" "${part}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "the manual page lacks '${part}':\n${rendered}")
        endif()
    endforeach()
    # In the C or POSIX locale, as root on a minimal system often is, man formats for an ASCII
    # terminal: no warning, and the captions still readable, in pinyin, where the hanzi cannot
    # be shown. With UTF-8 the hanzi are there too.
    foreach(locale C POSIX C.UTF-8)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=LANGUAGE LANG=${locale}
                LC_ALL=${locale} MANWIDTH=200 "${MAN}" --warnings -l -P cat "${page}"
            RESULT_VARIABLE result OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings)
        if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
            message(FATAL_ERROR "man --warnings in ${locale}: exit ${result}\n${warnings}")
        endif()
        # Justified text: any run of blanks and line breaks is one blank here.
        string(REGEX REPLACE "[ \n]+" " " rendered "${rendered}")
        set(expected "\"zhuanhuan\" (convert)" "\"guanyu zuozhe\" (about the")
        if(locale STREQUAL "C.UTF-8")
            set(expected "“转换” (zhuanhuan, convert)" "“关于作者” (guanyu zuozhe")
        endif()
        foreach(part ${expected} "desktop opens HTML files with" "The connection to the X server")
            string(FIND "${rendered}" "${part}" at)
            if(at EQUAL -1)
                message(FATAL_ERROR "in ${locale} the manual page lacks '${part}':\n${rendered}")
            endif()
        endforeach()
        # A caption the device could not show would be left as empty quotes.
        string(REGEX MATCH "\"\"|“”" empty "${rendered}")
        if(empty)
            message(FATAL_ERROR "in ${locale} the manual page shows an empty caption:\n${rendered}")
        endif()
    endforeach()
    # The program takes no toolkit options, so the page offers none.
    string(FIND "${rendered}" "accepts the toolkit" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the manual page offers the toolkit's options:\n${rendered}")
    endif()
endif()

# The about page names the authors as the credit line does, the version, the licence and the
# readings' source; the licence carries both notices.
file(READ "${PREFIX}/${docs}/about.html" about)
file(READ "${PREFIX}/${docs}/copyright" copyright)
foreach(check "about:作者：Pelmora 开发组" "about:版本 ${VERSION}" "about:MIT" "about:Unihan"
        "copyright:License: Expat" "copyright:License: Unicode-DFS-2016"
        "copyright:Permission is hereby granted"
        "copyright:UNICODE, INC. LICENSE AGREEMENT - DATA FILES AND SOFTWARE")
    string(REGEX REPLACE ":.*" "" document "${check}")
    string(REGEX REPLACE "^[a-z]+:" "" text "${check}")
    string(FIND "${${document}}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${document} lacks '${text}'")
    endif()
endforeach()

# Each icon is a PNG of its size: the width and height stand at bytes 16 to 23.
foreach(size 16 32 48 128)
    file(READ "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/pelmora.png" header
        LIMIT 24 HEX)
    math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${hex_size}" 2 -1 digits)
    string(LENGTH "${digits}" length)
    math(EXPR pad "8 - ${length}")
    string(REPEAT "0" ${pad} zeros)
    set(field "${zeros}${digits}")
    string(TOLOWER "${field}" field)
    if(NOT header MATCHES "^89504e470d0a1a0a.*${field}${field}$")
        message(FATAL_ERROR "the ${size} px icon is not a ${size} x ${size} PNG: ${header}")
    endif()
endforeach()
if(DEFINED BUILD_DIR)
    file(REMOVE_RECURSE "${PREFIX}")
endif()
