#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates the committed artwork in assets/ (background.jpg, its corner
# unpacked in background-corner.rgb32, quillmere.ico, icons/quillmere-N.png)
# with the quillmere_assetgen tool from tools/assetgen, built by the assets
# preset in build-assets/, so the option the tool needs never changes build/.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset assets >/dev/null
cmake --build --preset assets
build-assets/tools/assetgen/quillmere_assetgen assets
