#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first once with
# AddressSanitizer and UndefinedBehaviorSanitizer (a leak or an overflow fails), then each
# libFuzzer target for 30 s (when clang is there), then the import's tests under
# ThreadSanitizer (a data race fails), then the normal build, whose ctest summary ends the
# output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTHUMBS_SANITIZE=ON -DTHUMBS_BENCH=OFF > /dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan -j "$jobs" --output-on-failure --timeout 600

bash fuzz/libfuzzer.sh --if-available 30

# The import is the only code of ours that starts threads, so only its tests run here.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTHUMBS_TSAN=ON -DTHUMBS_BENCH=OFF > /dev/null
cmake --build build-tsan -j "$jobs" --target test_main_import test_main_import_parallel test_main_import_stop test_hostile_folder test_read_faults
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" \
  ctest --test-dir build-tsan -j "$jobs" --output-on-failure --timeout 600 \
  -R '^(CollectFiles|AddImages|CommandLine|ParallelImport|ThumbnailPool|HostileFolder|ImportStop|ImportFailures|ReadFaults)\.'

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure --timeout 600
