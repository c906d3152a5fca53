#!/usr/bin/env bash
# Installs what is missing, builds Quillpost and opens a demo packet in the
# reader. The demo lives in demo/ at the top of the checkout: a program
# directory with its configuration (written by qpconfig), a packet
# directory holding DEMO.QWK (made by qwkgen), and the reader's work
# directory. Works from any current directory.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target qprdr qpconfig qwkgen

demo="$root/demo"
mkdir -p "$demo"

# A configuration written for another location of the checkout points at
# directories that are gone: start that one afresh.
config="$demo/QP-RDR.CFG"
if [ -f "$config" ] && ! grep -aqF "$demo/packets/" "$config"; then
  rm -f "$config"
fi
# The program directory is named by QPRDR for qpconfig and the reader
# alike. qpconfig writes a configuration when there is none; the settings it
# reports are not for the demo's screen (its warnings still are).
export QPRDR="$demo"
(cd "$demo" && "$root/build/qpconfig" </dev/null >/dev/null)

if ! ls "$demo/packets/"*.QWK >/dev/null 2>&1; then
  "$root/build/qwkgen" --demo --out "$demo/packets"
fi

cd "$demo"
exec "$root/build/qprdr"
