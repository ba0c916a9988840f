#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one cross-built Qt Test executable under Wine, for CTest: the Windows
# build folder names this script as its CMAKE_CROSSCOMPILING_EMULATOR.
#
#   run_under_wine.sh <wine prefix> <DLL folders, :-separated> <test.exe> [arguments]
#
# Wine hands the Windows program no environment variable that starts with QT_,
# so the platform a test asks for in QT_QPA_PLATFORM (offscreen, with its
# options) is set again inside Windows. Qt Test's report reaches no pipe from
# Wine; it is written to a file and printed from there. The exit code is the
# test's own, unless the test never ends after its report (below).
#
# Run as root, Wine runs without root's override of file permissions
# (CAP_DAC_OVERRIDE and its kin), as any user's program on Windows would: a
# folder or file the test makes read-only then stays read-only to it. Without
# a DISPLAY, the test gets an Xvfb server of its own.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

prefix=$1
dll_folders=$2
shift 2

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

winepath=
IFS=':' read -r -a folders <<<"$dll_folders"
for folder in "${folders[@]}"; do
    winepath+="${winepath:+;}$(windows_path "$folder")"
done

use_wine
export WINEPREFIX=$prefix WINEPATH=$winepath

# offscreen, or offscreen:configfile=/path. The path stays rooted without a
# drive letter (its colon would end the option); Wine resolves it on the
# current drive, Z:, which is the Unix root.
platform=${QT_QPA_PLATFORM:-offscreen}
# Qt's offscreen platform on Windows reads fonts from one folder alone; the
# same faces the Linux tests draw with are there.
fonts=/usr/share/fonts/truetype/liberation

report=$(mktemp --suffix=.txt)
at_exit rm -f "$report"
[ -n "${DISPLAY:-}" ] || start_xvfb run_under_wine.sh

# cmd.exe puts the variable into the Windows environment, where the test and
# any program it starts find it. (Wine quotes a word with a space for the
# Windows command line, so the value ends right at "&&".)
program=$(windows_path "$1")
shift
run=(as_ordinary_user wine cmd /c set "QT_QPA_PLATFORM=$platform&&" set "QT_QPA_FONTDIR=$fonts&&" "$program" "$@"
    -o "$(windows_path "$report"),txt")

# Now and then a test's process never ends after its report is complete: at
# exit, libstdc++'s DLL detach deletes its thread key and waits forever on
# winpthreads' key lock, left held by a thread that ExitProcess ended. The
# report is what the test found, so a process that outlives its finished
# report by a grace period is ended and the report's totals decide the result.
finished_line='^\*\*\*\*\*\*\*\*\* Finished testing of '
grace_seconds=30
"${run[@]}" &
runner=$!
while kill -0 "$runner" 2>/dev/null && ! grep -q "$finished_line" "$report"; do
    sleep 0.2
done
for _ in $(seq $((grace_seconds * 5))); do
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.2
done
status=0
if kill -0 "$runner" 2>/dev/null; then
    # Every process of this run, and only those, names the report's file.
    pkill -KILL -f -- "$(basename "$report")" || true
    { wait "$runner"; } 2>/dev/null || true
    echo "run_under_wine.sh: ${program##*\\} did not end ${grace_seconds} s after its report;" \
        "ended it, the report decides" >&2
    grep -Eq '^Totals: [0-9]+ passed, 0 failed' "$report" || status=1
else
    wait "$runner" || status=$?
fi
cat "$report"
exit "$status"
