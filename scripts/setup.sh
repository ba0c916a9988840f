#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/setup.sh [GROUP...]
# Installs the Debian packages the named groups need: "run" (building and
# running Quillmere, always included), "test" (the test suite and the
# package checks) and "windows" (cross-building the Windows program,
# packaging it and testing it under Wine). Quick and silent when everything is already there.
# apt's and dpkg's own output goes to a log; each step prints one line, and
# the log's last lines only when the step fails.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

groups=(run test windows)
declare -A packages=(
    [run]="cmake ninja-build g++ qt6-base-dev libfontconfig-dev fonts-liberation"
    [test]="xvfb xauth xdotool x11-utils openbox weston qt6-wayland libbenchmark-dev clang libclang-rt-dev
            clang-format-14 desktop-file-utils appstream dpkg-dev file lintian man-db ccache gnupg"
    [windows]="g++-mingw-w64-x86-64-posix wine wine64 nsis zip unzip dpkg-dev xvfb xauth openbox
               xdotool x11-utils"
)

wanted=()
add_group() {
    local list
    read -rd '' -a list <<<"${packages[$1]}" || true  # all its lines, not only the first
    wanted+=("${list[@]}")
}
add_group run
for group in "$@"; do
    if [ -z "${packages[$group]:-}" ]; then
        echo "usage: $0 [${groups[*]}]..." >&2
        exit 2
    fi
    add_group "$group"
done

missing=()
declare -A seen=()
for package in "${wanted[@]}"; do
    [ -z "${seen[$package]:-}" ] || continue  # groups may share packages
    seen[$package]=1
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

log=${TMPDIR:-/tmp}/quillmere-setup.log
: >"$log"

# Runs a command as root with its output in the log, after one line saying what it does.
step() {
    local what=$1
    shift
    echo "setup.sh: $what"
    if ! as_root env DEBIAN_FRONTEND=noninteractive "$@" >>"$log" 2>&1; then
        echo "setup.sh: that failed; the end of $log:" >&2
        tail -n 20 "$log" >&2
        exit 1
    fi
}

step "updating the package lists" apt-get update -q
step "installing ${missing[*]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
