#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: with_xvfb.sh [--window-manager] WIDTHxHEIGHT COMMAND [ARGS...]
# Runs COMMAND against an Xvfb server of its own with one screen of the given
# size, and stops the server afterwards. With --window-manager, openbox runs on
# the server too, so windows get a frame as on a desktop. Each run takes a free
# display number, so test executables that CTest runs in parallel never share
# a screen, a keyboard focus or a clipboard.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

window_manager=
if [ "$1" = --window-manager ]; then
    window_manager=openbox
    shift
fi
size=$1
shift

require_tools with_xvfb.sh test xdotool $window_manager ${window_manager:+xprop}

runtime_dir=$(mktemp -d)
at_exit rm -rf "$runtime_dir"
start_xvfb with_xvfb.sh "$size"

if [ -n "$window_manager" ]; then
    "$window_manager" >/dev/null 2>&1 &
    at_exit kill "$!"
    # A window manager announces itself on the root window once it manages windows.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi

status=0
env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime_dir" "$@" || status=$?
exit "$status"
