#!/usr/bin/env bash
# The whole suite once more under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, any report fails the test), in its own
# build directory build-sanitize/, followed by a short smoke run of every
# fuzz target from the same build (FUZZ_SECONDS each, default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build-sanitize
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQP_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
(cd "$build" && ctest --output-on-failure -j"$(nproc)")
scripts/fuzz.sh -b "$build" -t "${FUZZ_SECONDS:-30}" -j "$(nproc)"
