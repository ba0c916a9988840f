# SPDX-License-Identifier: MIT
# Debian keeps manual pages and changelogs compressed with gzip -9; -n leaves
# the name and time stamp out, so the same text always gives the same bytes.

# Compresses file (in the build folder) when it changes and installs the
# result into destination.
function(quillmere_install_gzipped file destination)
    get_filename_component(name "${file}" NAME)
    add_custom_command(OUTPUT "${file}.gz"
        COMMAND gzip -9nkf "${file}"
        DEPENDS "${file}"
        COMMENT "Compressing ${name}"
        VERBATIM)
    string(MAKE_C_IDENTIFIER "gzip_${name}" target)
    add_custom_target(${target} ALL DEPENDS "${file}.gz")
    install(FILES "${file}.gz" DESTINATION "${destination}")
endfunction()
