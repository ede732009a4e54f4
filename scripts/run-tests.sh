#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on Qt's offscreen platform against
# all three database backends: embedded SQLite, SQLite through unixODBC, and a private
# PostgreSQL server started for the run. Then builds the tests once more with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/) and runs them on SQLite
# alone. Prints the build and test times.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

results=build/test-results
rm -rf "$results"
mkdir -p "$results"
export QT_QPA_PLATFORM=offscreen
export KESTRO_TEST_ALL_BACKENDS=1
export GTEST_OUTPUT="xml:$PWD/$results/"

start=$(date +%s)
status=0
scripts/with-postgres.sh ctest --test-dir build --output-on-failure -j "$(nproc)" || status=$?
echo "Test time: $(( $(date +%s) - start )) s"
python3 - "$results" <<'PY' || true
import glob, sys, xml.etree.ElementTree as ET
run = failed = skipped = 0
for f in glob.glob(sys.argv[1] + "/*.xml"):
    root = ET.parse(f).getroot()
    for case in root.iter("testcase"):
        run += 1
        if case.find("failure") is not None:
            failed += 1
        elif case.get("result") == "skipped" or case.find("skipped") is not None:
            skipped += 1
print(f"Test cases: {run} run, {run - failed - skipped} passed, {failed} failed, {skipped} skipped")
PY

# The sanitizer run: tests only (no benchmarks, no picture gallery), on SQLite only. Any
# finding of either sanitizer fails the test that meets it.
start=$(date +%s)
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRO_SANITIZE=ON -DKESTRO_BUILD_BENCH=OFF >/dev/null
ninja -C build-sanitize
echo "Sanitizer build time: $(( $(date +%s) - start )) s"
start=$(date +%s)
sanitize_status=0
env -u KESTRO_TEST_ALL_BACKENDS -u GTEST_OUTPUT KESTRO_TEST_SQLITE_ONLY=1 \
  ASAN_OPTIONS=detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" -E '^screen_gallery$' || sanitize_status=$?
echo "Sanitizer test time: $(( $(date +%s) - start )) s"
[ "$sanitize_status" -eq 0 ] || echo "The sanitizer run failed." >&2

[ "$status" -ne 0 ] && exit "$status"
exit "$sanitize_status"
