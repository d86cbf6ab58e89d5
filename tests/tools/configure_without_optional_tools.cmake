# SPDX-License-Identifier: MIT
# Configures the project afresh as on a packager's machine that has a compiler, CMake, Ninja,
# Qt, pkg-config and GLib, and nothing else the project can use: no Google Benchmark, no
# GoogleTest, no Python, and none of the programs in the usual folders (git, Xvfb, xdotool,
# xclip, the validators). Configuring succeeds and says what it leaves out.
#
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DGENERATOR=... -DMAKE_PROGRAM=...
#         -DCXX_COMPILER=... -DPKG_CONFIG=... -DGZIP=... -P this file

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${BUILD_DIR}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BUILD_DIR}" -G "${GENERATOR}"
        "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
        "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
        "-DPKG_CONFIG_EXECUTABLE=${PKG_CONFIG}"
        "-DGZIP_PROGRAM=${GZIP}"
        "-DCMAKE_IGNORE_PATH=/usr/local/sbin;/usr/local/bin;/usr/sbin;/usr/bin;/sbin;/bin"
        -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
        -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${BUILD_DIR}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring failed (${result}):\n${output}\n${errors}")
endif()
foreach(notice
        "Google Benchmark not found: the benchmarks are not built"
        "GoogleTest not found: the tests that use it are not built"
        "Python 3 not found: the reading table is not checked"
        "the end-to-end tests on an X server are not added")
    string(FIND "${output}" "${notice}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "configuring did not say: ${notice}\n${output}")
    endif()
endforeach()
