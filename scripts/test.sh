#!/usr/bin/env bash
# Builds Quillmere with its tests and runs the whole suite headless: unit and
# window tests on Qt's offscreen platform, end-to-end tests against the real
# program in an Xvfb server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test
jobs=$(nproc)

cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
