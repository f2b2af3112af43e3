#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first once with
# AddressSanitizer and UndefinedBehaviorSanitizer (a leak or an overflow fails), then each
# libFuzzer target for 30 s (when clang is there), then the normal build, whose ctest summary
# ends the output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTHUMBS_SANITIZE=ON -DTHUMBS_BENCH=OFF > /dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600

bash fuzz/libfuzzer.sh --if-available 30

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600
