#!/bin/sh
# Launch to first screen, side by side, in one interleaved run: the reader
# (qprdr) to its first message, Debian's other QWK reader (mm, from the
# multimail package) to its area list, and `unzip -o -q` of the same packet;
# CPU time including children and peak memory, medians.
#
#   tools/compare-open.sh [BUILD_DIR] [ROUNDS] [leave]
#
# With "leave", leaving a packet is compared instead: the reader's exit
# from the packet with 50 replies ("Exit & save replies" on the main menu,
# until the packet list names the reply packet written) against mm's reply
# packet save (F2 on its area list) of the same 50 replies, each as the
# run's CPU time beyond the same run stopped at that screen.
#
# mm is a test tool for this comparison only, never a dependency of the
# reader: when it is missing, this script installs the multimail package
# with apt-get (and says so). tmux and python3 run the readers.
set -eu

build=${1:-build}
rounds=${2:-7}
mode=${3:-open}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)

for tool in qprdr qpconfig qwkgen; do
  [ -x "$build/$tool" ] || { echo "compare-open: $build/$tool is missing; build the project first" >&2; exit 1; }
done
if ! command -v mm >/dev/null 2>&1; then
  echo "compare-open: installing Debian's multimail (mm) as a comparison tool only; the reader does not use it" >&2
  apt-get install -y multimail >/dev/null
fi
for tool in tmux unzip python3; do
  command -v $tool >/dev/null 2>&1 || { echo "compare-open: $tool is needed" >&2; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM

# The waiter: runs a command, waits for it and writes one line to OUT,
# "CPU-microseconds peak-resident-KB wait-status" (the command and every
# child it waited for), and the command's process id to OUT.pid first. In C,
# so that the peak memory measured starts from a small process.
cat >"$scratch/waiter.c" <<'CODE'
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  pid_t pid = fork();
  if (pid == 0) { execvp(argv[2], argv + 2); _exit(127); }
  char name[4096];
  snprintf(name, sizeof name, "%s.pid", argv[1]);
  FILE* f = fopen(name, "w"); fprintf(f, "%d\n", (int)pid); fclose(f);
  int status = 0; struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) return 1;
  long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
  snprintf(name, sizeof name, "%s.tmp", argv[1]);
  f = fopen(name, "w"); fprintf(f, "%ld %ld %d\n", cpu, usage.ru_maxrss, status); fclose(f);
  return rename(name, argv[1]) == 0 ? 0 : 1;
}
CODE
cc -O2 -o "$scratch/waiter" "$scratch/waiter.c"

# The packets of the comparison.
mkdir -p "$scratch/packets"
gen() { name=$1; shift; "$build/qwkgen" --out "$scratch/packets" --name "$name" "$@" >/dev/null; }
gen C20X400 --conferences 20 --messages 400
gen C100X400 --conferences 100 --messages 400
gen C1X10000 --conferences 1 --messages 10000 --no-personal-index
gen C300X10 --conferences 300 --messages 10
# The same packet as 20x400, with a reply packet of 50 replies beside it.
mkdir -p "$scratch/replies"
"$build/qwkgen" --out "$scratch/replies" --name C20X400 --conferences 20 --messages 400 --replies 50 >/dev/null

# The reader's program folder: the defaults qpconfig writes, welcome pause
# and all, and an empty packet folder each run gets its packet in.
mkdir -p "$scratch/qprdr"
(cd "$scratch/qprdr" && QPRDR="$scratch/qprdr/" "$build/qpconfig" --report </dev/null >/dev/null)
rm -f "$scratch/qprdr/packets/"*

# mm's settings file, written by mm itself on a first start.
mkdir -p "$scratch/mmhome"
tmux new-session -d -s cmpopen-mmrc -x 80 -y 25 "env HOME=$scratch/mmhome mm; sleep 5"
tries=0
until [ -f "$scratch/mmhome/.mmailrc" ] || [ $tries -ge 100 ]; do sleep 0.1; tries=$((tries + 1)); done
tmux kill-session -t cmpopen-mmrc 2>/dev/null || true

if [ "$mode" = leave ]; then
  python3 "$here/compare_open.py" --waiter "$scratch/waiter" --qprdr "$build/qprdr" --qprdr-template "$scratch/qprdr" \
    --mm-rc "$scratch/mmhome/.mmailrc" --rounds "$rounds" --leave "$scratch/replies/DEMO.REP" \
    "20x400, 50 replies=$scratch/replies/C20X400.QWK"
  exit 0
fi
python3 "$here/compare_open.py" --waiter "$scratch/waiter" --qprdr "$build/qprdr" --qprdr-template "$scratch/qprdr" \
  --mm-rc "$scratch/mmhome/.mmailrc" --rounds "$rounds" \
  "20x400=$scratch/packets/C20X400.QWK" "100x400=$scratch/packets/C100X400.QWK" \
  "1x10000 no PERSONAL.NDX=$scratch/packets/C1X10000.QWK" "300x10=$scratch/packets/C300X10.QWK"
