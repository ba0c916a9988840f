#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: with_weston.sh WIDTHxHEIGHT COMMAND [ARGS...]
# Runs COMMAND as a Wayland client of a headless weston of its own, with one
# output of the given size, and stops the compositor afterwards. Each run has a
# private runtime folder, so test executables that CTest runs in parallel never
# share a compositor.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

size=$1
shift

require_tools with_weston.sh test weston
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    echo "with_weston.sh: Qt's Wayland platform is missing; scripts/setup.sh test installs qt6-wayland" >&2
    exit 1
fi

runtime_dir=$(mktemp -d) # mktemp makes it 0700, as Wayland clients demand
export XDG_RUNTIME_DIR=$runtime_dir
socket=wayland-quillmere
weston --backend=headless-backend.so --width="${size%x*}" --height="${size#*x}" --socket="$socket" \
    --no-config --idle-time=0 >"$runtime_dir/weston.log" 2>&1 &
weston_pid=$!
trap 'kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; rm -rf "$runtime_dir"' EXIT

# The socket appears once weston accepts clients.
for _ in $(seq 100); do
    [ -S "$runtime_dir/$socket" ] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        echo "with_weston.sh: weston did not start:" >&2
        cat "$runtime_dir/weston.log" >&2
        exit 1
    fi
    sleep 0.1
done

status=0
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland "$@" || status=$?
exit "$status"
