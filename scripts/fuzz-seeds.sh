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
# Today's boards: sparse conference numbers, HEADERS.DAT or QWKE kludges,
# UTF-8 and line-feed bodies, Ctrl-A codes, padded lower-case index names.
"$build/qwkgen" --today --messages 12 --unpacked --out "$scratch/today" >/dev/null
mkdir -p "$scratch/vision3" "$scratch/testbbs" "$scratch/replies"
unzip -qq -o -j "$root/testdata/real-packets/vision3/VISION3.QWK" -d "$scratch/vision3" || true
unzip -qq -o -j "$root/testdata/real-packets/vision3/TESTBBS.QWK" -d "$scratch/testbbs" || true
cp -r "$root/testdata/real-packets/pcboard15" "$scratch/pcboard15"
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

# A file of an unpacked packet by name, whatever its case; empty if none.
packet_file() {  # packet_file DIR NAME
  find "$1" -maxdepth 1 -iname "$2" | head -n 1
}

# Each message's text in MESSAGES.DAT (the blocks after its header), as
# the body decoder gets it: the first few messages of a packet.
body_seeds() {  # body_seeds TARGET DIR NAME
  local messages
  messages="$(packet_file "$2" MESSAGES.DAT)"
  [ -n "$messages" ] || return 0
  mkdir -p "$seeds/$1"
  local offset=128 n=0 size blocks
  size="$(stat -c %s "$messages")"
  while [ $((offset + 128)) -le "$size" ] && [ "$n" -lt 8 ]; do
    blocks="$(dd if="$messages" bs=1 skip=$((offset + 116)) count=6 2>/dev/null | tr -dc 0-9)"
    [ -n "$blocks" ] && [ "$blocks" -ge 1 ] || break
    dd if="$messages" bs=128 skip=$((offset / 128 + 1)) count=$((blocks - 1)) 2>/dev/null \
      >"$seeds/$1/$3-$n.txt"
    offset=$((offset + blocks * 128))
    n=$((n + 1))
  done
}

# A length of `width` bytes, little-endian, as the packet directory target reads it.
length_bytes() {  # length_bytes VALUE WIDTH
  local i
  for ((i = 0; i < $2; i++)); do printf "\\$(printf %03o $((($1 >> (8 * i)) & 255)))"; done
}

# One part of a packet directory input: its length, then its bytes.
directory_part() {  # directory_part FILE WIDTH LIMIT
  local bytes=0
  [ -n "$1" ] && bytes="$(stat -c %s "$1")"
  [ "$bytes" -le "$3" ] || bytes="$3"
  length_bytes "$bytes" "$2"
  [ "$bytes" -eq 0 ] || head -c "$bytes" "$1"
}

# A whole packet directory as one input: conference 1's index,
# PERSONAL.NDX, 001.RD, then the start of MESSAGES.DAT.
directory_seed() {  # directory_seed TARGET DIR NAME
  local messages
  messages="$(packet_file "$2" MESSAGES.DAT)"
  [ -n "$messages" ] || return 0
  mkdir -p "$seeds/$1"
  {
    directory_part "$(find "$2" -maxdepth 1 -iregex '.*/0*1\.ndx' | head -n 1)" 2 400
    directory_part "$(packet_file "$2" PERSONAL.NDX)" 2 400
    directory_part "$(packet_file "$2" 001.RD)" 1 80
    head -c 6144 "$messages"
  } >"$seeds/$1/$3.dir"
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
    control_file)
      for packet in demo plain today vision3 testbbs pcboard15; do
        file="$(packet_file "$scratch/$packet" CONTROL.DAT)"
        [ -z "$file" ] || copy_seed control_file "$file" "$packet.dat"
      done
      ;;
    extended_headers)
      for packet in today testbbs; do
        file="$(packet_file "$scratch/$packet" HEADERS.DAT)"
        [ -z "$file" ] || copy_seed extended_headers "$file" "$packet-headers.dat"
      done
      body_seeds extended_headers "$scratch/today" today
      ;;
    door_id)
      for packet in today vision3 testbbs; do
        file="$(packet_file "$scratch/$packet" DOOR.ID)"
        [ -z "$file" ] || copy_seed door_id "$file" "$packet-door.id"
      done
      ;;
    voting)
      file="$(packet_file "$scratch/today" VOTING.DAT)"
      [ -z "$file" ] || copy_seed voting "$file" today-voting.dat
      ;;
    message_body)
      for packet in demo today vision3 pcboard15; do body_seeds message_body "$scratch/$packet" "$packet"; done
      ;;
    message_scan)
      for packet in demo plain today vision3 testbbs pcboard15; do
        file="$(packet_file "$scratch/$packet" MESSAGES.DAT)"
        [ -z "$file" ] || head_seed message_scan "$file" "$packet.dat"
      done
      ;;
    packet_directory)
      for packet in demo plain today vision3 testbbs pcboard15; do
        directory_seed packet_directory "$scratch/$packet" "$packet"
      done
      ;;
    reply_index)
      for file in "$scratch/replies"/*.MSG; do copy_seed reply_index "$file" "$(basename "$file")"; done
      head_seed reply_index "$scratch/demo/MESSAGES.DAT" demo.msg
      ;;
  esac
done
