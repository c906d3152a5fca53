#!/bin/sh
# Writes src/app/qprdr_startup_order.ld, the linker script that places the
# code the reader runs before its first message at the head of its text,
# from the reader of a Release build opening the benchmark packets under
# valgrind (see tools/startup_order.py). Run it again after larger changes
# to the start-up path, then rebuild; a stale script costs memory, never
# correctness.
#
#   tools/startup-order.sh [--check] [BUILD_DIR]
#
# --check writes nothing: it lists what ran that the script lacks (exit 1
# when anything), to see whether a change calls for a new script.
#
# valgrind, tmux and python3 are needed; the build writes qprdr.map beside
# qprdr with GCC.
set -eu

check=
if [ "${1:-}" = --check ]; then check=--check; shift; fi
build=${1:-build-release}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)

for file in qprdr qprdr.map qpconfig qwkgen; do
  [ -e "$build/$file" ] || { echo "startup-order: $build/$file is missing; build the project (Release, GCC) first" >&2; exit 1; }
done
if ! command -v valgrind >/dev/null 2>&1; then
  echo "startup-order: installing valgrind (a tool of this script only)" >&2
  apt-get install -y valgrind >/dev/null
fi
for tool in valgrind callgrind_control tmux python3 nm; do
  command -v $tool >/dev/null 2>&1 || { echo "startup-order: $tool is needed" >&2; exit 1; }
done
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" 2>/dev/null ||
  echo "startup-order: $build is not a Release build; its function names may differ from the one users get" >&2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM

# The packets: those of tools/compare-open.sh and one as today's boards
# send them (HEADERS.DAT, conference numbers in the thousands).
mkdir -p "$scratch/packets"
for packet in "C20X400 --conferences 20 --messages 400" "C100X400 --conferences 100 --messages 400" \
            "C1X10000 --conferences 1 --messages 10000 --no-personal-index" \
            "C300X10 --conferences 300 --messages 10" "TODAY --today --messages 400"; do
  set -- $packet
  name=$1; shift
  "$build/qwkgen" --out "$scratch/packets" --name "$name" "$@" >/dev/null
done

mkdir -p "$scratch/qprdr"
(cd "$scratch/qprdr" && QPRDR="$scratch/qprdr/" "$build/qpconfig" --report </dev/null >/dev/null)

python3 "$here/startup_order.py" --qprdr "$build/qprdr" --map "$build/qprdr.map" \
  --qprdr-template "$scratch/qprdr" --out "$here/../src/app/qprdr_startup_order.ld" $check "$scratch"/packets/*.QWK
