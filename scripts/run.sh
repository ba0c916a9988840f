#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Quillmere, installs it into dist/ and starts it from there.
# The game log, Games.dat, is kept beside the program in dist/bin/: rebuilding
# or wiping build/ never touches it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh run
cmake -S . -B build >/dev/null
cmake --build build --target quillmere -j"$(nproc)"
cmake --install build --prefix dist >/dev/null
exec dist/bin/quillmere
