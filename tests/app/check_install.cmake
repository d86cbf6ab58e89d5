# Installs a build into an empty folder and checks that the program, its desktop entry and its
# icons are all there.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/pelmora
    share/applications/pelmora.desktop
    share/icons/hicolor/16x16/apps/pelmora.png
    share/icons/hicolor/32x32/apps/pelmora.png
    share/icons/hicolor/48x48/apps/pelmora.png
    share/icons/hicolor/128x128/apps/pelmora.png)
foreach(path IN LISTS expected)
    if(NOT EXISTS "${PREFIX}/${path}")
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
# Without a display it starts and ends at once with its exit code -1.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
        --unset=QT_QPA_PLATFORM "${PREFIX}/bin/pelmora"
    RESULT_VARIABLE started
    OUTPUT_QUIET ERROR_QUIET)
if(NOT started EQUAL 255)
    message(FATAL_ERROR "bin/pelmora did not run to its no-display exit: ${started}")
endif()

file(STRINGS "${PREFIX}/share/applications/pelmora.desktop" entry)
foreach(line "Type=Application" "Name=Pelmora" "Comment=Pelmora" "Exec=pelmora" "Icon=pelmora")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "the desktop entry lacks ${line}")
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
file(REMOVE_RECURSE "${PREFIX}")
