#!/usr/bin/env bash
# Renders every window and page of the program to PNG files under build/screens/
# (offscreen, the program's own theme, en_GB), for a person to look at.
set -euo pipefail
cd "$(dirname "$0")/.."
# A fresh machine first gets what the build and the test programs need (skipped when present).
scripts/install-deps.sh
# A build folder configured before, with whatever generator, is built as it is.
[ -f build/CMakeCache.txt ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target screen_tests
rm -rf build/screens
# At 1280x800 into build/screens, at 1024x768 into build/screens/1024x768.
ctest --test-dir build -R '^screen_gallery' --output-on-failure
ls build/screens
