#!/usr/bin/env bash
# Configures and builds everything and prints how long the build took.
#   scripts/build.sh                         into build/, as the program is run
#   scripts/build.sh DIR [CMAKE OPTIONS...]  into DIR with further options (the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift $(( $# > 0 ? 1 : 0 ))
start=$(date +%s)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
ninja -C "$dir"
echo "Build time ($dir): $(( $(date +%s) - start )) s"
