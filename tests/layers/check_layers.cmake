# SPDX-License-Identifier: MIT
# Usage: cmake -DSOURCE_DIR=<the src folder> -P check_layers.cmake
# Reads the #include lines of every library under src/ and fails on each one
# that crosses into a library its arrows below do not name. Headers are
# included as "library/file.h", so the first folder of the path is the library
# crossed into; a library may always include its own headers.
cmake_minimum_required(VERSION 3.21)

# The arrows: the libraries each library may include.
set(arrows_draw "")
set(arrows_platform "")
set(arrows_log platform)
set(arrows_app platform)
set(arrows_window draw log platform)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "SOURCE_DIR (${SOURCE_DIR}) is not a folder")
endif()

file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(libraries "")
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${SOURCE_DIR}/${entry}")
        list(APPEND libraries ${entry})
    endif()
endforeach()

set(faults "")
set(files_read 0)
foreach(library IN LISTS libraries)
    if(NOT DEFINED arrows_${library})
        list(APPEND faults "src/${library}/ has no arrows in ${CMAKE_CURRENT_LIST_FILE}: name what it may include")
        continue()
    endif()
    file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${library}/*.h" "${SOURCE_DIR}/${library}/*.cpp")
    foreach(source IN LISTS sources)
        math(EXPR files_read "${files_read} + 1")
        file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
        foreach(line IN LISTS includes)
            if(NOT line MATCHES "include[ \t]*[\"<]([^\">]*)[\">]")
                continue()
            endif()
            # "../draw/game.h" crosses into draw as "draw/game.h" does.
            string(REGEX REPLACE "^(\\./|\\.\\./)+" "" path "${CMAKE_MATCH_1}")
            if(path MATCHES "^([^/]+)/")
                set(into ${CMAKE_MATCH_1})
                if(into IN_LIST libraries AND NOT into STREQUAL library AND NOT into IN_LIST arrows_${library})
                    string(STRIP "${line}" line)
                    list(APPEND faults "src/${source}: ${library} -> ${into} is not allowed (${line})")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    list(LENGTH faults count)
    list(JOIN faults "\n  " listed)
    set(allowed "")
    foreach(library IN LISTS libraries)
        if(DEFINED arrows_${library})
            list(JOIN arrows_${library} ", " into)
            if(into STREQUAL "")
                set(into "nothing")
            endif()
            list(APPEND allowed "${library} -> ${into}")
        endif()
    endforeach()
    list(JOIN allowed "\n  " allowed)
    message(FATAL_ERROR "${count} fault(s) in the arrows between the libraries:\n  ${listed}\n"
                        "The arrows allowed:\n  ${allowed}")
endif()
list(LENGTH libraries library_count)
message(STATUS "${files_read} files in ${library_count} libraries include along the allowed arrows only")
