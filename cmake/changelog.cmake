# SPDX-License-Identifier: MIT
# Reads CHANGELOG.md, the one place releases are written down, and writes it
# out in the shapes the installed files need: the AppStream <release> list and
# a Debian changelog.
#
# After include(), these hold the releases, newest first:
#   QUILLMERE_RELEASES            the indices 0, 1, ...
#   QUILLMERE_RELEASE_<i>_VERSION its version
#   QUILLMERE_RELEASE_<i>_DATE    its date, yyyy-mm-dd
#   QUILLMERE_RELEASE_<i>_ITEMS   its items, each begun by "\n", an item's
#                                 lines joined by "<line>"
#
# The top-level CMakeLists.txt includes it first, for every configuration;
# an include in a folder below it then keeps what that one read.
include_guard(DIRECTORY)

set(QUILLMERE_CHANGELOG "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QUILLMERE_CHANGELOG}")

# Semicolons would split CMake lists; they travel as this stand-in until written.
set(_semicolon "<semicolon>")

function(_quillmere_read_changelog)
    file(READ "${QUILLMERE_CHANGELOG}" text)
    string(REPLACE ";" "${_semicolon}" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")

    set(index -1)
    set(releases "")
    set(items "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^## \\[([0-9][^]]*)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
            if(index GREATER_EQUAL 0)
                set(QUILLMERE_RELEASE_${index}_ITEMS "${items}" PARENT_SCOPE)
            endif()
            math(EXPR index "${index} + 1")
            list(APPEND releases ${index})
            set(QUILLMERE_RELEASE_${index}_VERSION "${CMAKE_MATCH_1}" PARENT_SCOPE)
            set(QUILLMERE_RELEASE_${index}_DATE "${CMAKE_MATCH_2}" PARENT_SCOPE)
            set(items "")
        elseif(line MATCHES "^## ")
            message(FATAL_ERROR "${QUILLMERE_CHANGELOG}: a release heading is '## [version] - yyyy-mm-dd', not '${line}'")
        elseif(index GREATER_EQUAL 0 AND line MATCHES "^- (.*)$")
            string(APPEND items "\n${CMAKE_MATCH_1}")
        elseif(index GREATER_EQUAL 0 AND line MATCHES "^  ([^ ].*)$")
            string(APPEND items "<line>${CMAKE_MATCH_1}")
        elseif(index GREATER_EQUAL 0 AND NOT line STREQUAL "")
            message(FATAL_ERROR "${QUILLMERE_CHANGELOG}: a release holds '- ' items and their indented lines, not '${line}'")
        endif()
    endforeach()
    if(index LESS 0)
        message(FATAL_ERROR "${QUILLMERE_CHANGELOG} names no release")
    endif()
    set(QUILLMERE_RELEASE_${index}_ITEMS "${items}" PARENT_SCOPE)
    set(QUILLMERE_RELEASES ${releases} PARENT_SCOPE)
endfunction()

_quillmere_read_changelog()
if(NOT QUILLMERE_RELEASE_0_VERSION VERSION_EQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${QUILLMERE_CHANGELOG}'s newest release is ${QUILLMERE_RELEASE_0_VERSION}, "
                        "but the project's version is ${PROJECT_VERSION}: add the release there")
endif()

# The items of release index as a CMake list, an item's lines joined by "<line>".
function(_quillmere_release_items index out_var)
    string(REGEX REPLACE "^\n" "" items "${QUILLMERE_RELEASE_${index}_ITEMS}")
    string(REPLACE "\n" ";" items "${items}")
    set(${out_var} "${items}" PARENT_SCOPE)
endfunction()

# Plain text for a reader: no Markdown code quotes, real semicolons.
function(_quillmere_plain_text text out_var)
    string(REPLACE "`" "" text "${text}")
    string(REPLACE "${_semicolon}" ";" text "${text}")
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# The <release> elements of an AppStream <releases>, indented for it.
function(quillmere_appstream_releases out_var)
    set(xml "")
    foreach(index IN LISTS QUILLMERE_RELEASES)
        string(APPEND xml "    <release version=\"${QUILLMERE_RELEASE_${index}_VERSION}\" "
                          "date=\"${QUILLMERE_RELEASE_${index}_DATE}\">\n"
                          "      <description>\n        <ul>\n")
        _quillmere_release_items(${index} items)
        foreach(item IN LISTS items)
            string(REPLACE "<line>" " " item "${item}")
            _quillmere_plain_text("${item}" item)
            string(REPLACE "&" "&amp;" item "${item}")
            string(REPLACE "<" "&lt;" item "${item}")
            string(REPLACE ">" "&gt;" item "${item}")
            string(APPEND xml "          <li>${item}</li>\n")
        endforeach()
        string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
    endforeach()
    string(REGEX REPLACE "\n$" "" xml "${xml}")
    set(${out_var} "${xml}" PARENT_SCOPE)
endfunction()

# yyyy-mm-dd as the changelog's trailer writes it, "Sun, 13 Dec 2026" (the
# day of the week by Sakamoto's method).
function(_quillmere_rfc2822_date date out_var)
    string(REGEX MATCH "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" _ "${date}")
    set(year ${CMAKE_MATCH_1})
    set(month ${CMAKE_MATCH_2})
    set(day ${CMAKE_MATCH_3})
    set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    set(day_names Sun Mon Tue Wed Thu Fri Sat)
    math(EXPR month_index "${month} - 1")
    list(GET month_offsets ${month_index} offset)
    list(GET month_names ${month_index} month_name)
    set(y ${year})
    if(month LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
    list(GET day_names ${weekday} day_name)
    set(${out_var} "${day_name}, ${day} ${month_name} ${year}" PARENT_SCOPE)
endfunction()

# Writes the Debian changelog of a native package named package, its entries
# signed by maintainer ("Name <address>").
function(quillmere_write_debian_changelog file package maintainer)
    set(text "")
    foreach(index IN LISTS QUILLMERE_RELEASES)
        if(index GREATER 0)
            string(APPEND text "\n")
        endif()
        string(APPEND text "${package} (${QUILLMERE_RELEASE_${index}_VERSION}) unstable; urgency=medium\n\n")
        _quillmere_release_items(${index} items)
        foreach(item IN LISTS items)
            string(REPLACE "<line>" "\n    " item "${item}")
            _quillmere_plain_text("${item}" item)
            string(APPEND text "  * ${item}\n")
        endforeach()
        _quillmere_rfc2822_date(${QUILLMERE_RELEASE_${index}_DATE} date)
        string(APPEND text "\n -- ${maintainer}  ${date} 00:00:00 +0000\n")
    endforeach()
    # Written through a copy so that an unchanged changelog keeps its time
    # stamp and what is made from it is not made again.
    file(WRITE "${file}.new" "${text}")
    configure_file("${file}.new" "${file}" COPYONLY)
endfunction()
