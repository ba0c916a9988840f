#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/build-deb.sh [BUILD_DIR]    (default: build-deb)
# Builds the Debian package as Debian builds its own (the deb preset): the
# compiler and linker flags come from dpkg-buildflags with every hardening
# feature on (fortify, stack protector, relro with bind-now, PIE), CMake adds
# no build type's flags of its own, and no tests are built. These flags stay
# out of the other build folders. The package's bytes follow the commit
# alone: its files and archive members take the commit's time, and the
# compiler maps the source folder's path away (dpkg-buildflags' fixfilepath).
# Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
build=${1:-build-deb}
use_reproducible_settings

# dpkg-shlibdeps and file are what CPack finds the package's dependencies with.
require_tools build-deb.sh test dpkg-buildflags dpkg-shlibdeps file

# The deb preset takes the flags from the environment. CMake reads no
# CPPFLAGS (-D_FORTIFY_SOURCE=2 is one); debhelper, too, hands them to the
# compiler with CXXFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
for flags in CXXFLAGS CPPFLAGS LDFLAGS; do
    export "$flags=$(dpkg-buildflags --get "$flags")"
done
# dpkg-buildflags maps the source folder's path away; the build folder's name
# goes too, as the build ID covers the debug information that names it.
CXXFLAGS+=" -ffile-prefix-map=$(realpath -m "$build")=build"
cmake --preset deb -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/quillmere_*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build"
ls "$build"/quillmere_*.deb
