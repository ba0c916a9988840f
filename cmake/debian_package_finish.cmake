# SPDX-License-Identifier: MIT
# Run by CPack on the staged files before it packs them: strips the programs
# of what dh_strip strips from Debian's own (the compiler's .comment and the
# .note section) and of the install RPATH ($ORIGIN, $ORIGIN/../lib) that Qt's
# standard project set-up gives them for relocatable installs: under /usr the
# libraries are where the dynamic linker looks anyway.

file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
if(NOT programs)
    message(FATAL_ERROR "no program staged in ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin")
endif()
foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_QUILLMERE_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
                    COMMAND_ERROR_IS_FATAL ANY)
    file(RPATH_REMOVE FILE "${program}")
endforeach()
