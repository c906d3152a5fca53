#!/usr/bin/env bash
# Runs scripts/check_layers.sh on a small tree of its own: one component in
# each of a few layers, every include going down. With CASE "clean" the
# check must pass; with any other case a fault is planted first and the
# check must fail with a message that names it:
#   upward    a core/ file includes a ui/ header
#   unranked  a packet/ file includes a header of a folder that is no layer
#   circle    two packet/ components include each other
#
# usage: scripts/check_layers_test.sh CASE
set -uo pipefail

case_name=${1:?usage: check_layers_test.sh clean|upward|unranked|circle}
check=$(dirname "$0")/check_layers.sh

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# NAME (folder/file without extension) and the headers it includes.
component() {
  local name=$1
  shift
  mkdir -p "$tree/$(dirname "$name")"
  echo "#pragma once" >"$tree/$name.h"
  {
    echo "#include \"$name.h\""
    for header in "$@"; do echo "#include \"$header\""; done
  } >"$tree/$name.cc"
}

component platform/files
component core/record platform/files.h
component ui/boxes core/record.h platform/files.h
component packet/reader core/record.h ui/boxes.h
component packet/writer packet/reader.h
component app/entry packet/writer.h ui/boxes.h
# Tests may include anything: they are no component.
echo '#include "app/entry.h"' >"$tree/core/record_test.cc"

expected=""
case $case_name in
  clean) ;;
  upward)
    echo '#include "ui/boxes.h"' >>"$tree/core/record.cc"
    expected="core/record.cc includes ui/boxes.h: ui/ is above core/"
    ;;
  unranked)
    component helpers/strings
    echo '#include "helpers/strings.h"' >>"$tree/packet/reader.cc"
    expected="packet/reader.cc includes helpers/strings.h from helpers/, which is not a layer"
    ;;
  circle)
    echo '#include "packet/writer.h"' >>"$tree/packet/reader.cc"
    expected="components that include each other in a circle"
    ;;
  *)
    echo "check_layers_test: unknown case $case_name" >&2
    exit 2
    ;;
esac

output=$(bash "$check" "$tree" 2>&1)
result=$?
if [[ -z $expected ]]; then
  if [[ $result -ne 0 ]]; then
    echo "check_layers_test: the clean tree failed the check:" >&2
    echo "$output" >&2
    exit 1
  fi
  exit 0
fi
if [[ $result -eq 0 ]]; then
  echo "check_layers_test: $case_name: the check passed a tree it should fail" >&2
  exit 1
fi
if [[ $output != *"$expected"* ]]; then
  echo "check_layers_test: $case_name: expected \"$expected\" in:" >&2
  echo "$output" >&2
  exit 1
fi
echo "check_layers_test: $case_name: failed as it should: $output"
