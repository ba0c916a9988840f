#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds Quillmere for 64-bit Windows with its tests (build-windows/) and
# runs the suite under Wine, headless on an Xvfb server of its own. Qt for
# Windows comes from the cache scripts/build-qt-windows.sh keeps (the first
# run builds it: about 40 minutes); the Wine prefix is made once, beside it.
# Every build here treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh windows
source scripts/windows-env.sh
jobs=$(nproc)

# A 64-bit prefix for the tests alone, made under the same restrictions the
# tests run with (tests/wine/run_under_wine.sh). A half-made one is never used.
wine_prefix=$windows_wine_prefix
if [ ! -f "$wine_prefix/system.reg" ]; then
    rm -rf "$wine_prefix.partial"
    mkdir -p "$windows_cache"
    as_user=()
    [ "$(id -u)" -ne 0 ] || as_user=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner --)
    echo "test-windows: making the Wine prefix $wine_prefix" >&2
    WINEPREFIX=$wine_prefix.partial WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all \
        "${as_user[@]}" wineboot --init >/dev/null 2>&1
    WINEPREFIX=$wine_prefix.partial wineserver --wait
    mv "$wine_prefix.partial" "$wine_prefix"
fi

configure_windows_build
cmake --build "$windows_build" -j"$jobs"

# One X server for the whole run; Wine draws its windows there even when Qt
# draws offscreen.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
done
[ -s "$display_file" ] || { echo "test-windows: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$display_file")"

ctest --test-dir "$windows_build" --output-on-failure -j"$jobs"

# --- The installer and the zip, made and played under Wine (dist-windows/) ---
scripts/package-windows.sh
tests/e2e/windows/run.sh
