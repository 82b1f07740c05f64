#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit and
# end-to-end tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of every fuzz target. Every
# build treats warnings as errors.
# Ends with the test summary; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
velkor_install_missing

jobs=$(nproc)
fuzz_seconds=${VELKOR_FUZZ_SECONDS:-30}

echo "== sanitizer build (ASan + UBSan)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELKOR_SANITIZE=ON -DVELKOR_BENCH=OFF -DVELKOR_WERROR=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzz build (clang, libFuzzer), ${fuzz_seconds} s per target"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELKOR_FUZZ=ON -DVELKOR_FUZZ_SECONDS="$fuzz_seconds" -DVELKOR_BENCH=OFF -DVELKOR_WERROR=ON
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure

# Release, as a packager builds it: the optimiser's warnings show up here first.
echo "== main build (Release)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKOR_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
