#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Quillmere (the dev preset, build/), installs it into dist/ and starts
# it from there. The game log, Games.dat, is kept beside the program in
# dist/bin/: rebuilding or wiping build/ never touches it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

setup_groups run
cmake --preset dev >/dev/null
cmake --build --preset dev --target quillmere -j"$(nproc)"
cmake --install build --prefix dist --component program >/dev/null
exec dist/bin/quillmere
