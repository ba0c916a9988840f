# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced, from the project root, by the scripts that build for Windows
# (test-windows.sh, package-windows.sh): the one configure of the cross build
# in build-windows/ they share, against the Qt for Windows in the cache (built
# on first use by scripts/build-qt-windows.sh), with the tests run under Wine.

windows_build=build-windows
windows_cache=${QUILLMERE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere}
# The 64-bit Wine prefix the Windows tests run in (test-windows.sh makes it).
windows_wine_prefix=$windows_cache/wine-tests

# The version the project names, as the artefacts carry it.
project_version() {
    sed -n 's/^project(Quillmere VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}

# Sets windows_qt_prefix to the Qt it configured against.
configure_windows_build() {
    windows_qt_prefix=$(scripts/build-qt-windows.sh | tail -n 1)
    cmake -G Ninja -S . -B "$windows_build" \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_PREFIX_PATH="$windows_qt_prefix" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_TESTING=ON -DQUILLMERE_WERROR=ON -DQUILLMERE_WINE_PREFIX="$windows_wine_prefix" >/dev/null
}
