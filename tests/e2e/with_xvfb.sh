#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: with_xvfb.sh [--window-manager] WIDTHxHEIGHT COMMAND [ARGS...]
# Runs COMMAND against an Xvfb server of its own with one screen of the given
# size, and stops the server afterwards. With --window-manager, openbox runs on
# the server too, so windows get a frame as on a desktop. Each run takes a free display number
# (-displayfd), so test executables that CTest runs in parallel never share a
# screen, a keyboard focus or a clipboard.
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

require_tools with_xvfb.sh test Xvfb xdotool $window_manager ${window_manager:+xprop}

runtime_dir=$(mktemp -d)
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -noreset 2>/dev/null; }
xvfb_pid=$XVFB_PID
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$runtime_dir"' EXIT

# Xvfb writes the display number once it accepts clients.
if ! read -r -t 30 -u "${XVFB[0]}" display || [ -z "$display" ]; then
    echo "with_xvfb.sh: Xvfb did not start" >&2
    exit 1
fi

if [ -n "$window_manager" ]; then
    DISPLAY=":$display" "$window_manager" >/dev/null 2>&1 &
    wm_pid=$!
    trap 'kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$runtime_dir"' EXIT
    # A window manager announces itself on the root window once it manages windows.
    for _ in $(seq 100); do
        DISPLAY=":$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
fi

status=0
env DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$runtime_dir" "$@" || status=$?
exit "$status"
