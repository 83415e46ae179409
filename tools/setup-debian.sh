#!/usr/bin/env bash
# Installs what building and testing ORVI needs on a Debian machine, when it
# is missing: the compiler, CMake and GoogleTest, plus any packages named on
# the command line. Quick when everything is there.
set -euo pipefail

need=()
for pkg in cmake g++ make libgtest-dev "$@"; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
[ ${#need[@]} -eq 0 ] && exit 0

run_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
echo "installing: ${need[*]}"
run_as_root apt-get update -qq
run_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
