#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building and running Quillmere need
# ("run"), or that and what the test suite needs as well ("test"), or what
# building, packaging and testing the Windows program needs ("windows").
# Quick when everything is already there.
set -euo pipefail

run_packages=(cmake make g++ qt6-base-dev fonts-liberation)
test_packages=(xvfb xauth xdotool x11-utils openbox weston qt6-wayland libbenchmark-dev clang libclang-rt-dev
    desktop-file-utils appstream dpkg-dev file)
# Cross-building for Windows, packaging it and testing it under Wine.
windows_packages=(g++-mingw-w64-x86-64-posix ninja-build wine wine64 nsis zip unzip dpkg-dev xvfb xauth openbox
    xdotool)

case "${1:-run}" in
    run) wanted=("${run_packages[@]}") ;;
    test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
    windows) wanted=("${run_packages[@]}" "${windows_packages[@]}") ;;
    *) echo "usage: $0 [run|test|windows]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
