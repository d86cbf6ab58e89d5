# SPDX-License-Identifier: MIT
# The release that is being built, from the newest entry of doc/changelog, the changelog that
# the package ships. Sets PELMORA_PACKAGE_VERSION, the project's version without the fourth
# number that the program's version record keeps, and PELMORA_RELEASE_DATE, as YYYY-MM-DD.

function(pelmora_read_release changelog)
    set(version "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
    file(STRINGS "${changelog}" lines ENCODING UTF-8)

    list(GET lines 0 newest)
    if(NOT newest MATCHES "^pelmora \\(([^)]+)\\) ")
        message(FATAL_ERROR "${changelog}: the first line names no pelmora version: ${newest}")
    endif()
    if(NOT CMAKE_MATCH_1 STREQUAL version)
        message(FATAL_ERROR "${changelog}: the newest entry is ${CMAKE_MATCH_1}, the project "
            "is ${version}: add an entry for this release")
    endif()

    # The entry's trailer: " -- name <address>  Sat, 12 Dec 2026 12:00:00 +0000".
    set(date_pattern "([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    foreach(line IN LISTS lines)
        if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ${date_pattern}")
            set(day ${CMAKE_MATCH_1})
            set(month_name ${CMAKE_MATCH_2})
            set(year ${CMAKE_MATCH_3})
            break()
        endif()
    endforeach()
    if(NOT DEFINED year)
        message(FATAL_ERROR "${changelog}: the newest entry has no dated trailer line")
    endif()
    set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND month_names ${month_name} month)
    if(month EQUAL -1)
        message(FATAL_ERROR "${changelog}: no such month: ${month_name}")
    endif()
    math(EXPR month "${month} + 1")
    string(LENGTH "${month}" month_digits)
    if(month_digits EQUAL 1)
        set(month "0${month}")
    endif()
    string(LENGTH "${day}" day_digits)
    if(day_digits EQUAL 1)
        set(day "0${day}")
    endif()

    set(PELMORA_PACKAGE_VERSION "${version}" PARENT_SCOPE)
    set(PELMORA_RELEASE_DATE "${year}-${month}-${day}" PARENT_SCOPE)
endfunction()

pelmora_read_release("${CMAKE_CURRENT_LIST_DIR}/changelog")
