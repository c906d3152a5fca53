#!/bin/bash
# Checks the layering of the sources under SRC (default: src next to this
# script). A component is a file pair foo.h + foo.cc; tests, benchmarks,
# fuzz targets, program entries (*_main.cc) and the shared test helpers in
# src/testing are left out. The folders are layers, ranked from the bottom
# up in `layers` below; a file may include headers of its own folder and
# of the folders ranked below it. Fails, naming the files involved, when
#  - a file includes a header of a folder ranked above its own, or of a
#    folder the ranking does not know, or lies in such a folder itself, or
#  - the components' #include lines form a circle.
# Uses only bash, grep, sed and coreutils (tsort), which every Debian
# system has.
set -u

# Bottom to top. platform: the Linux system; core: types, the
# configuration, status values; ui: drawing; exec: running commands;
# packet: formats and file steps; compose, reading: writing and reading
# mail; screens; setup: qpconfig's screens; app: the program entries and
# the only place that ends a run.
layers=(platform core ui exec packet compose reading screens setup app)

src=${1:-$(dirname "$0")/../src}
if [[ ! -d $src ]]; then
  echo "check_layers: no source directory $src" >&2
  exit 2
fi
cd "$src" || exit 2

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
status=0

# The folder of a file or header, "" for one at the top of src.
folder_of() {
  [[ $1 == */* ]] && echo "${1%%/*}"
}

# Complains about an include of TARGET (a header) in FILE that goes up or
# into an unranked folder.
check_include() {
  local file=$1 target=$2
  local from to
  from=$(folder_of "$file")
  to=$(folder_of "$target")
  [[ -z $to || $from == "$to" ]] && return
  if [[ -z ${rank[$to]:-} ]]; then
    echo "check_layers: $file includes $target from $to/, which is not a layer" >&2
    status=1
  elif ((rank[$to] > rank[$from])); then
    echo "check_layers: $file includes $target: $to/ is above $from/" >&2
    status=1
  fi
}

while IFS= read -r file; do
  folder=$(folder_of "$file")
  if [[ -z ${rank[$folder]:-} ]]; then
    echo "check_layers: $file lies in ${folder:-src}/, which is not a layer" >&2
    status=1
    continue
  fi
  component=${file%.*}
  echo "$component $component" >>"$edges"
  while IFS= read -r target; do
    check_include "$file" "$target"
    target=${target%.*}
    [[ $target == "$component" ]] && continue
    echo "$component $target" >>"$edges"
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
  echo "check_layers: $(cut -d' ' -f1 "$edges" | sort -u | wc -l) components in ${#layers[@]} layers, no include upward, no circle"
fi
exit $status
