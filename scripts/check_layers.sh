#!/bin/bash
# Checks the layering of the sources under SRC (default: src next to this
# script). A component is a file pair foo.h + foo.cc; tests, benchmarks,
# fuzz targets, program entries (*_main.cc) and the shared test helpers in
# src/testing are left out. Fails, naming the files involved, when
#  - the components' #include lines form a circle, or
#  - a component outside src/app (the top of the program: the program
#    entries, the packet loop, start-up) includes one inside it.
# Uses only bash, grep, sed and coreutils (tsort), which every Debian
# system has.
set -u

src=${1:-$(dirname "$0")/../src}
if [[ ! -d $src ]]; then
  echo "check_layers: no source directory $src" >&2
  exit 2
fi
cd "$src" || exit 2

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
status=0

while IFS= read -r file; do
  component=${file%.*}
  echo "$component $component" >>"$edges"
  while IFS= read -r target; do
    target=${target%.*}
    [[ $target == "$component" ]] && continue
    echo "$component $target" >>"$edges"
    if [[ $target == app/* && $component != app/* ]]; then
      echo "check_layers: $file includes $target.h from the top folder app/" >&2
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -path ./testing -prune -o -type f \( -name '*.h' -o -name '*.cc' \) -print |
           sed 's|^\./||' |
           grep -Ev '_(test|bench|fuzz|main)\.cc$' | sort)

loops=$(tsort "$edges" 2>&1 >/dev/null)
if [[ -n $loops ]]; then
  # tsort names each circle it finds, one component a line.
  circle=""
  while IFS= read -r line; do
    if [[ $line == *"contains a loop"* ]]; then
      [[ -n $circle ]] && echo "check_layers: components that include each other in a circle:${circle%,}" >&2
      circle=""
    else
      circle+=" ${line#tsort: },"
    fi
  done <<<"$loops"
  [[ -n $circle ]] && echo "check_layers: components that include each other in a circle:${circle%,}" >&2
  status=1
fi

if [[ $status -eq 0 ]]; then
  echo "check_layers: $(cut -d' ' -f1 "$edges" | sort -u | wc -l) components, no circle, nothing below app/ includes it"
fi
exit $status
