#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates the committed artwork in assets/ (background.jpg, its corner
# unpacked in background-corner.rgb32, quillmere.ico, icons/quillmere-N.png)
# with the quillmere_assetgen tool from tools/assetgen.
#
# Usage: scripts/make-assets.sh [BUILD_DIR]    (default: build-assets, so the
# option the tool needs never changes the test command's build/)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${1:-build-assets}"

# A tree counts as configured once CMake has generated its build system.
configured() { [[ -f "$1/CMakeCache.txt" && ( -f "$1/Makefile" || -f "$1/build.ninja" ) ]]; }

if grep -qs 'tools/assetgen' CMakeLists.txt; then
    # Normal case: the tool is part of the project's own build tree, built
    # only when asked for.
    cmake -S . -B "$build" -DQUILLMERE_ASSETGEN=ON >/dev/null
    cmake --build "$build" --target quillmere_assetgen
    search="$build"
else
    # The top-level project does not include the tool: build it on its own.
    search="$build/assetgen-standalone"
    if ! configured "$search"; then
        cmake -S tools/assetgen -B "$search"
    fi
    cmake --build "$search" --target quillmere_assetgen
fi

tool="$(find "$search" -type f -name quillmere_assetgen -perm -u+x -print -quit)"
if [[ -z "$tool" ]]; then
    echo "make-assets: quillmere_assetgen not found under $search" >&2
    exit 1
fi

"$tool" assets
