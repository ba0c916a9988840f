#!/usr/bin/env bash
# Builds Quillmere with its tests and runs the whole suite headless: unit and
# window tests on Qt's offscreen platform, end-to-end tests against the real
# program in an Xvfb server. Then the draw engine under libFuzzer for a short,
# bounded run (clang, in build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test
jobs=$(nproc)

cmake -S . -B build -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# libFuzzer: every committed seed once, then QUILLMERE_FUZZ_SECONDS of fuzzing.
cmake -S . -B build-fuzz -DBUILD_TESTING=ON -DQUILLMERE_FUZZ=ON -DQUILLMERE_BENCHMARKS=OFF \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --target fuzz_game -j"$jobs"
ctest --test-dir build-fuzz -L fuzz --output-on-failure
