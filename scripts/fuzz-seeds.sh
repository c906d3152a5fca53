#!/usr/bin/env bash
# Makes seed inputs for the fuzz targets out of what the project already
# has: packets written by the packet generator (several shapes, ZIP and
# ARC), the packets in testdata/real-packets and a configuration written
# by qpconfig.
#
#   scripts/fuzz-seeds.sh BUILD_DIR TARGET...
#
# BUILD_DIR must hold qwkgen and qpconfig; the seeds go to
# BUILD_DIR/seeds/TARGET/. Targets without a seed maker here start from
# their inputs in testdata/fuzz/TARGET alone.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "$1" && pwd)"
shift
seeds="$build/seeds"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Unpacked packets: the demo, a plain one and the real ones.
"$build/qwkgen" --demo --unpacked --out "$scratch/demo" >/dev/null
"$build/qwkgen" --conferences 3 --messages 4 --name PLAIN --unpacked --out "$scratch/plain" >/dev/null
mkdir -p "$scratch/vision3" "$scratch/replies"
unzip -qq -o -j "$root/testdata/real-packets/vision3/VISION3.QWK" -d "$scratch/vision3" || true
unzip -qq -o -j "$root/testdata/real-packets/vision3/VISION3.REP" -d "$scratch/replies" || true

copy_seed() {  # copy_seed TARGET FILE NAME
  [ -f "$2" ] || return 0
  mkdir -p "$seeds/$1"
  cp "$2" "$seeds/$1/$3"
}

# The first blocks of a message file: a whole file can be larger than the
# fuzzer's input size, and its start holds every field.
head_seed() {  # head_seed TARGET FILE NAME
  [ -f "$2" ] || return 0
  mkdir -p "$seeds/$1"
  head -c 4096 "$2" >"$seeds/$1/$3"
}

for target in "$@"; do
  case "$target" in
    config)
      mkdir -p "$scratch/config"
      (cd "$scratch/config" && "$build/qpconfig" </dev/null >/dev/null 2>&1) || true
      copy_seed config "$scratch/config/QP-RDR.CFG" default.cfg
      ;;
    ansi)
      for file in "$scratch/demo"/*; do
        case "$(basename "$file")" in
          BLT-*|*.ANS|*.ans|WELCOME*|NEWS*|GOODBYE*) copy_seed ansi "$file" "$(basename "$file")" ;;
        esac
      done
      ;;
    message_header)
      head_seed message_header "$scratch/demo/MESSAGES.DAT" demo.dat
      head_seed message_header "$scratch/plain/MESSAGES.DAT" plain.dat
      head_seed message_header "$scratch/vision3/MESSAGES.DAT" vision3.dat
      head_seed message_header "$root/testdata/real-packets/pcboard15/messages.dat" pcboard15.dat
      ;;
    reply_index)
      for file in "$scratch/replies"/*.MSG; do copy_seed reply_index "$file" "$(basename "$file")"; done
      head_seed reply_index "$scratch/demo/MESSAGES.DAT" demo.msg
      ;;
  esac
done
