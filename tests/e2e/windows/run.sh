#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: tests/e2e/windows/run.sh
# Plays the installer and the zip that scripts/package-windows.sh made in
# dist-windows/ under Wine: in a fresh 64-bit prefix outside the clone, on an
# Xvfb screen with openbox (Windows programs take Alt+X only in the active
# window, which a window manager makes). The driver, tst_wine_e2e, is built in
# build/ beside the Linux program it compares the Windows one with.
set -euo pipefail
cd "$(dirname "$0")/../../.."
source scripts/windows-env.sh

name=quillmere-$(project_version)-win64
setup=$PWD/dist-windows/$name-setup.exe
zip=$PWD/dist-windows/$name.zip
for artefact in "$setup" "$zip"; do
    [ -f "$artefact" ] || { echo "run.sh: $artefact is missing; scripts/package-windows.sh makes it" >&2; exit 1; }
done

cmake -S . -B build -DBUILD_TESTING=ON -DQUILLMERE_WERROR=ON >/dev/null
cmake --build build --target tst_wine_e2e -j"$(nproc)"

prefix=${QUILLMERE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere}/wine-e2e
QUILLMERE_SETUP=$setup QUILLMERE_ZIP=$zip bash tests/e2e/with_xvfb.sh --window-manager 1920x1080 \
    bash tests/e2e/windows/with_wine_prefix.sh "$prefix" build/tests/e2e/windows/tst_wine_e2e "$@"
