#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one cross-built Qt Test executable under Wine, for CTest: the Windows
# build folder names this script as its CMAKE_CROSSCOMPILING_EMULATOR.
#
#   run_under_wine.sh <wine prefix> <DLL folders, :-separated> <test.exe> [arguments]
#
# Wine hands the Windows program no environment variable that starts with QT_,
# so the platform a test asks for in QT_QPA_PLATFORM (offscreen, with its
# options) goes on the command line. Qt Test's report reaches no pipe from
# Wine; it is written to a file and printed from there. The exit code is the
# test's own.
#
# Run as root, Wine runs without root's override of file permissions
# (CAP_DAC_OVERRIDE and its kin), as any user's program on Windows would: a
# folder or file the test makes read-only then stays read-only to it. Without
# a DISPLAY, the test gets an Xvfb server of its own.
set -euo pipefail

prefix=$1
dll_folders=$2
shift 2

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

winepath=
IFS=':' read -r -a folders <<<"$dll_folders"
for folder in "${folders[@]}"; do
    winepath+="${winepath:+;}$(windows_path "$folder")"
done

export WINEPREFIX=$prefix WINEPATH=$winepath
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

# offscreen, or offscreen:configfile=/path: the file as Windows names it.
platform=${QT_QPA_PLATFORM:-offscreen}
platform=${platform//configfile=\//configfile=Z:\/}

report=$(mktemp --suffix=.txt)
trap 'rm -f "$report"' EXIT

run=(wine "$@" -platform "$platform" -o "$(windows_path "$report"),txt")
if [ "$(id -u)" -eq 0 ]; then
    run=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner -- "${run[@]}")
fi
if [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24 -nolisten tcp" "${run[@]}")
fi

status=0
"${run[@]}" || status=$?
cat "$report"
exit "$status"
