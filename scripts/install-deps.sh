#!/usr/bin/env bash
# Installs what building, testing and running Quillpost needs on Debian.
# Safe to run again: packages already present are left alone. When another
# installation holds the package manager's lock, waits for it instead of
# failing.
set -euo pipefail

# clang and its runtimes build the sanitizer run of the tests and the fuzz
# targets (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer).
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libncurses-dev zlib1g-dev zip unzip arc tmux clang libclang-rt-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
lock_wait_seconds=600

# apt-get waits for the dpkg lock by itself when told to; the lock of the
# package lists is not covered by that on every release, so a run that
# failed on a lock is tried again until the time is up.
apt() {
  local deadline=$((SECONDS + lock_wait_seconds)) log
  log="$(mktemp)"
  while :; do
    if "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout="$lock_wait_seconds" "$@" 2>"$log"; then
      rm -f "$log"
      return 0
    fi
    if ! grep -qiE "could not get lock|unable to lock|is another process using it" "$log" ||
       [ "$SECONDS" -ge "$deadline" ]; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    echo "install-deps: the package manager is busy; waiting for its lock..." >&2
    sleep 5
  done
}

apt update -qq
apt install -y -qq --no-install-recommends "${missing[@]}"
