#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/build-deb.sh [BUILD_DIR]    (default: build-deb)
# Builds the Debian package as Debian builds its own: the compiler and linker
# flags come from dpkg-buildflags with every hardening feature on (fortify,
# stack protector, relro with bind-now, PIE), CMake adds no build type's flags
# of its own, and no tests are built. These flags stay out of the other build
# folders. Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
# CMake reads no CPPFLAGS (-D_FORTIFY_SOURCE=2 is one); debhelper, too, hands
# them to the compiler with CXXFLAGS.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF -DQUILLMERE_WERROR=OFF \
    -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)"
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/quillmere_*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build"
ls "$build"/quillmere_*.deb
