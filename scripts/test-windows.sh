#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/test-windows.sh [--suite-only]
# Cross-builds Quillmere for 64-bit Windows with its tests (the windows
# preset, build-windows/) and runs the suite under Wine, headless on an Xvfb
# server of its own. Qt for Windows comes from the cache
# scripts/build-qt-windows.sh keeps (the first run builds it: about 40
# minutes); the Wine prefix is made once, beside it. Then the installer and
# the zip, made from a build folder of their own as a new user's first
# scripts/package-windows.sh makes them, are played under Wine; with
# --suite-only they are not (scripts/test.sh plays the release's own instead).
set -euo pipefail
suite_only=0
[ "${1:-}" != --suite-only ] || suite_only=1
cd "$(dirname "$0")/.."
source scripts/lib.sh

setup_groups windows
use_wine
jobs=$(nproc)

# A 64-bit prefix for the tests alone, made under the same restrictions the
# tests run with (tests/wine/run_under_wine.sh). A half-made one is never used.
wine_prefix=$windows_wine_prefix
if [ ! -f "$wine_prefix/system.reg" ]; then
    rm -rf "$wine_prefix.partial"
    mkdir -p "$quillmere_cache"
    echo "test-windows: making the Wine prefix $wine_prefix" >&2
    WINEPREFIX=$wine_prefix.partial as_ordinary_user wineboot --init >/dev/null 2>&1
    WINEPREFIX=$wine_prefix.partial wineserver --wait
    mv "$wine_prefix.partial" "$wine_prefix"
fi

configure_windows_build build-windows
cmake --build --preset windows -j"$jobs"

# One X server for the whole run; Wine draws its windows there even when Qt
# draws offscreen.
start_xvfb test-windows
ctest --preset windows -j"$jobs"

((suite_only)) || tests/e2e/windows/run.sh
