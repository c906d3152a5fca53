#!/usr/bin/env bash
# Installs a build into a temporary prefix with `cmake --install`, checks
# that the programs, manual pages, bash completions and the demo packet
# are there, and runs the installed reader in a real terminal (tmux) as a
# new user would: an empty home folder, the configuration written by the
# installed qpconfig (started by the reader) into ~/.config/quillpost, and
# the installed demo
# packet named on the command line, read and left again.
#
# usage: scripts/install-test.sh BUILD_DIR
# Exit status 0 when everything held, 77 (skipped) without tmux, else 1.
set -euo pipefail

build=${1:?usage: install-test.sh BUILD_DIR}
command -v tmux >/dev/null || { echo "install-test: tmux is not installed; skipped"; exit 77; }

scratch=$(mktemp -d)
socket="qp-install-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "install-test: $*" >&2
  if tmux -L "$socket" has-session 2>/dev/null; then
    echo "--- screen ---" >&2
    tmux -L "$socket" capture-pane -p -t run >&2 || true
  fi
  exit 1
}

prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for file in bin/qprdr bin/qpconfig share/man/man1/qprdr.1 share/man/man1/qpconfig.1 \
            share/quillpost/DEMO.QWK share/bash-completion/completions/qprdr \
            share/bash-completion/completions/qpconfig; do
  [ -f "$prefix/$file" ] || fail "$file was not installed"
done
[ -x "$prefix/bin/qprdr" ] && [ -x "$prefix/bin/qpconfig" ] || fail "the programs are not executable"
"$prefix/bin/qprdr" --help | grep -q "qprdr \[-SWITCHES\]... \[PACKET.QWK\]" || fail "qprdr --help does not name the packet"
if command -v man >/dev/null; then
  MANPATH="$prefix/share/man" man -P cat qprdr 2>/dev/null | grep -q "XDG_CONFIG_HOME" || fail "man qprdr does not find the page"
fi

# The bash completion offers the switches and packet files.
offered=$(cd "$prefix/share/quillpost" && bash -c 'source "$1"; COMP_WORDS=(qprdr -); COMP_CWORD=1; _qprdr
  echo "${COMPREPLY[*]}"; COMP_WORDS=(qprdr D); _qprdr; echo "${COMPREPLY[*]}"' _ \
  "$prefix/share/bash-completion/completions/qprdr")
grep -q -- "-m" <<<"$offered" && grep -q "DEMO.QWK" <<<"$offered" || fail "bash completion offered: $offered"

home="$scratch/home"
mkdir -p "$home"
run_env=(env -u QPRDR -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u TMUX
         HOME="$home" PATH="$prefix/bin:$PATH" LANG=C.UTF-8 TERM=tmux-256color)

# Without a terminal the reader says so and ends with its own status.
status=0
"${run_env[@]}" qprdr </dev/null >"$scratch/out" 2>&1 || status=$?
[ "$status" = 69 ] || fail "without a terminal the status was $status, not 69"
grep -qx "qprdr: needs a terminal" "$scratch/out" || fail "without a terminal it said: $(cat "$scratch/out")"

wait_for() {
  local text=$1
  for _ in $(seq 1 100); do
    tmux -L "$socket" capture-pane -p -t run 2>/dev/null | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "the screen never showed \"$text\""
}
keys() { tmux -L "$socket" send-keys -t run "$@"; }

demo="$prefix/share/quillpost/DEMO.QWK"
before=$(cksum <"$demo")
tmux -L "$socket" -f /dev/null new-session -d -s run -x 80 -y 25 \
  "cd '$scratch' && ${run_env[*]} qprdr '$demo'; echo \"exit=\$?\" > '$scratch/status'; sleep 30"

# The first run has no configuration: the setup program opens on the
# defaults it has just written; S saves them and the reader goes on.
wait_for "Save and leave"
keys S
wait_for "Press Enter or F10 to Continue"
keys Enter
wait_for "Press <ANY> key"
keys Space
wait_for "Subj: "
keys Q
wait_for " Conferences "
keys Escape
wait_for "Exit & save replies"
keys E
wait_for "<Press ANY key>"
keys Enter
wait_for "Mail Packets"
keys Escape
for _ in $(seq 1 100); do
  [ -s "$scratch/status" ] && break
  sleep 0.1
done
[ "$(cat "$scratch/status" 2>/dev/null)" = "exit=0" ] || fail "the reader ended with $(cat "$scratch/status" 2>/dev/null)"

[ -f "$home/.config/quillpost/QP-RDR.CFG" ] || fail "no configuration in ~/.config/quillpost"
[ -f "$home/.local/share/quillpost/packets/DEMO.QWK" ] || fail "the packet was not copied into ~/.local/share/quillpost/packets"
[ -d "$home/.local/share/quillpost/replies" ] || fail "no reply folder in ~/.local/share/quillpost"
[ -d "$home/.cache/quillpost" ] || fail "no work folder in ~/.cache/quillpost"
[ "$(cksum <"$demo")" = "$before" ] || fail "the installed demo packet was changed"
echo "install-test: installed into $prefix and read the demo packet"
