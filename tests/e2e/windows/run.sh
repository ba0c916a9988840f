#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: tests/e2e/windows/run.sh [--release SETUP_EXE ZIP] [TEST_ARGS...]
# Makes the installer and the zip as a new user's first
# scripts/package-windows.sh does, from a build folder of their own made
# afresh (build-windows-package/), or takes the two it is given (a release's,
# so the files played are the ones shipped), and plays them under Wine: in a
# fresh 64-bit prefix outside the clone, on an Xvfb screen with openbox (Windows
# programs take Alt+X only in the active window, which a window manager
# makes). The driver, tst_wine_e2e, is built in build/ (the dev preset) beside
# the Linux program it compares the Windows one with.
set -euo pipefail
setup=
if [ "${1:-}" = --release ]; then
    setup=$(realpath "$2")
    zip=$(realpath "$3")
    shift 3
fi
cd "$(dirname "$0")/../../.."
source scripts/lib.sh

if [ -z "$setup" ]; then
    package_build=build-windows-package
    rm -rf "$package_build"
    scripts/package-windows.sh "$package_build"
    name=quillmere-$(project_version)-win64
    setup=$PWD/dist-windows/$name-setup.exe
    zip=$PWD/dist-windows/$name.zip
fi

cmake --preset dev >/dev/null
cmake --build --preset dev --target tst_wine_e2e -j"$(nproc)"

QUILLMERE_SETUP=$setup QUILLMERE_ZIP=$zip bash tests/e2e/with_xvfb.sh --window-manager 1920x1080 \
    bash tests/e2e/windows/with_wine_prefix.sh "$quillmere_cache/wine-e2e" build/tests/e2e/windows/tst_wine_e2e "$@"
