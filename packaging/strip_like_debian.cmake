# SPDX-License-Identifier: MIT
# Run by CPack on the files it is about to package: strips the program as Debian strips the
# programs of its own packages, dropping the debugging symbols and the sections that only name
# the compiler, which CPack's own stripping keeps.

set(program "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/pelmora")
execute_process(
    COMMAND "${CPACK_PELMORA_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not strip ${program}")
endif()
