#!/usr/bin/env bash
# Configures and builds everything into build/ and prints how long the build took.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build
echo "Build time: $(( $(date +%s) - start )) s"
