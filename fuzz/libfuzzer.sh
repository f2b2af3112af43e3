#!/usr/bin/env bash
# Builds the fuzz targets against clang's libFuzzer with AddressSanitizer into build-fuzz/,
# writes the picture targets' seed corpus there, and runs every target for SECONDS (default
# 30) from its corpus, one after the other. A crash, leak, timeout or trap fails the script and
# leaves the input in build-fuzz/artifacts/. Without a clang that links libFuzzer it says so
# and stops (exit 0 with --if-available, 1 otherwise).
#   bash fuzz/libfuzzer.sh [--if-available] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
optional=0
if [ "${1:-}" = "--if-available" ]; then optional=1; shift; fi
seconds=${1:-30}

probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang++ > /dev/null || ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer,address - -o /dev/null 2> /dev/null; then
  echo "fuzz: no clang++ with libFuzzer (Debian: clang, libclang-rt-14-dev); libFuzzer runs skipped"
  exit $((1 - optional))
fi

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer" \
  -DTHUMBS_LIBFUZZER=ON -DTHUMBS_TESTS=OFF -DTHUMBS_BENCH=OFF > /dev/null
targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target jpeg_seed_corpus $targets

mkdir -p "$build/seeds" "$build/artifacts"
"$build/fuzz/jpeg_seed_corpus" "$build/seeds"
for t in $targets; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  case $t in fuzz_jpeg|fuzz_thumbnail) cp -n "$build/seeds"/* "$corpus"/ ;; esac
  echo "fuzz: $t for $seconds s"
  # Each input may take the decoder's limits: up to a second or so and 1 GiB for one picture.
  # The font library keeps its cache for the life of the process, as in the tests.
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    "$build/fuzz/$t" "$corpus" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=3072 \
    -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 2> "$build/$t.log" \
    || { tail -n 60 "$build/$t.log"; echo "fuzz: $t failed"; exit 1; }
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/$t.log" | sed "s/^/fuzz: $t /"
done
