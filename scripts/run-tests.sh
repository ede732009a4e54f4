#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on Qt's offscreen platform, the cases
# that run on every backend against SQLite through unixODBC and a private PostgreSQL server
# started for the run. Then builds a second copy of every library with AddressSanitizer and
# UndefinedBehaviorSanitizer, links the same test objects against it and runs the suite under
# them on the embedded SQLite: each backend once a run. On fewer than four processors the
# sanitized build and run are left out and the first run takes SQLite too. Prints the build and
# test times.
# Every test program runs its tests in a shuffled order, so that no order can hide a test that
# depends on what another left behind. The seed is printed; GTEST_RANDOM_SEED=N replays a run's order.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Counts the cases of a run's JUnit files.
summarise() {
python3 - "$1" <<'PY' || true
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
}

# Everything as unity builds, the libraries' sanitized copy too: compiled file by file, the
# test programs alone took half of a build on two cores, which then ran past an hour and a
# half. A file that does not compile on its own fails `scripts/build.sh`, the file-by-file build.
scripts/build.sh build -DKESTRO_UNITY_BUILD=ON -DKESTRO_SANITIZED_TESTS=ON

results=build/test-results
rm -rf "$results"
mkdir -p "$results"
export QT_QPA_PLATFORM=offscreen
export KESTRO_TEST_ALL_BACKENDS=1
export GTEST_SHUFFLE=1
# One seed for every program of the run; GoogleTest takes 1 to 99999 (0 would pick its own per program).
export GTEST_RANDOM_SEED="${GTEST_RANDOM_SEED:-$(( $(od -An -N4 -tu4 /dev/urandom) % 99999 + 1 ))}"
echo "Test order: shuffled with seed $GTEST_RANDOM_SEED (replay: GTEST_RANDOM_SEED=$GTEST_RANDOM_SEED scripts/run-tests.sh)"
export GTEST_OUTPUT="xml:$PWD/$results/"

# The sanitized build and run take as long again as the rest: a machine of fewer than four
# processors, which must hold the whole command in half an hour, leaves them out unless
# KESTRO_SANITIZED_RUN=1 asks for them (KESTRO_SANITIZED_RUN=0 leaves them out anywhere).
sanitized_run=${KESTRO_SANITIZED_RUN:-$([ "$(nproc)" -ge 4 ] && echo 1 || echo 0)}
# With the sanitized run, the cases every backend runs are run here on ODBC and PostgreSQL and
# on the embedded SQLite in the sanitized run, rather than on SQLite twice.
sqlite_later=()
if [ "$sanitized_run" = 1 ]; then
    sqlite_later=(env KESTRO_TEST_SQLITE_IN_SANITIZED_RUN=1)
fi
start=$(date +%s)
status=0
"${sqlite_later[@]}" scripts/with-postgres.sh ctest --test-dir build --label-exclude sanitized --output-on-failure -j "$(nproc)" || status=$?
echo "Test time: $(( $(date +%s) - start )) s"
summarise "$results"

if [ "$sanitized_run" != 1 ]; then
    echo "Sanitized build and run: left out on this machine of $(nproc) processors (KESTRO_SANITIZED_RUN=1 runs them)"
    if [ "$status" -ne 0 ]; then
        echo "Tests failed in the order of seed $GTEST_RANDOM_SEED: GTEST_RANDOM_SEED=$GTEST_RANDOM_SEED replays it"
    fi
    exit "$status"
fi

# The sanitizer run: a finding fails the test that meets it. Each test program's sanitized copy
# sets its own environment (SQLite alone, the sanitizers' options, its results folder).
start=$(date +%s)
ninja -C build sanitized
echo "Build time (sanitized libraries and test programs): $(( $(date +%s) - start )) s"
sanitize_results=build/sanitized-results
rm -rf "$sanitize_results"
mkdir -p "$sanitize_results"
start=$(date +%s)
sanitize_status=0
ctest --test-dir build --label-regex sanitized --output-on-failure -j "$(nproc)" || sanitize_status=$?
echo "Sanitizer test time: $(( $(date +%s) - start )) s"
summarise "$sanitize_results"

if [ "$status" -ne 0 ] || [ "$sanitize_status" -ne 0 ]; then
    echo "Tests failed in the order of seed $GTEST_RANDOM_SEED: GTEST_RANDOM_SEED=$GTEST_RANDOM_SEED replays it"
fi
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
exit "$sanitize_status"
