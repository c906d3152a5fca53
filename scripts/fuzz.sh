#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-sanitize/ and runs each for a given
# time.
#
#   scripts/fuzz.sh [-t SECONDS] [-j JOBS] [-b BUILD_DIR] [TARGET...]
#
#   -t SECONDS   how long each target runs (default 600)
#   -j JOBS      how many targets run at the same time (default 1)
#   -b BUILD_DIR the build directory (default build-sanitize, shared with
#                scripts/sanitize-test.sh: the same build runs the suite)
#   TARGET       names as in the source files (config for config_fuzz.cc);
#                default: every target
#
# Each target starts from testdata/fuzz/TARGET (seeds and the inputs of
# past findings, kept in the repository) and from seeds made here out of
# the packet generator's packets and testdata/real-packets; what it learns
# stays in BUILD_DIR/corpus/TARGET for the next run. A finding is written
# to BUILD_DIR/findings/TARGET/ and the script ends with status 1: copy
# the input into testdata/fuzz/TARGET/ once the fault is mended, so that
# the suite replays it from then on. The figures of each run (executions,
# coverage) are in BUILD_DIR/logs/TARGET.log.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=600
jobs=1
build="$root/build-sanitize"
while getopts "t:j:b:" option; do
  case "$option" in
    t) seconds="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) build="$(mkdir -p "$OPTARG" && cd "$OPTARG" && pwd)" ;;
    *) sed -n '2,24p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQP_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in $(cd "$root" && find src -name '*_fuzz.cc' | sort); do
    name="$(basename "$source" _fuzz.cc)"
    targets+=("$name")
  done
fi
cmake --build "$build" -j"$(nproc)" --target qwkgen qpconfig "${targets[@]/#/fuzz_}"

"$root/scripts/fuzz-seeds.sh" "$build" "${targets[@]}"

run_target() {
  local name="$1"
  local corpus="$build/corpus/$name" findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings" "$build/logs" "$build/seeds/$name" "$root/testdata/fuzz/$name"
  # The repository's inputs are read, never written: new ones go to the
  # working corpus.
  rm -f "$build/logs/$name.status"
  set +e
  nice -n 10 "$build/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" "$corpus" "$build/seeds/$name" "$root/testdata/fuzz/$name" \
    >"$build/logs/$name.log" 2>&1
  echo $? >"$build/logs/$name.status"
}

running=0
for name in "${targets[@]}"; do
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=()
for name in "${targets[@]}"; do
  [ "$(cat "$build/logs/$name.status" 2>/dev/null)" = 0 ] || failed+=("$name")
  log="$build/logs/$name.log"
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)"
  cover="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)"
  echo "$name: ${runs:-?} executions, ${cover:-no coverage figure}"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "findings in: ${failed[*]} (see $build/findings/ and $build/logs/)" >&2
  exit 1
fi
