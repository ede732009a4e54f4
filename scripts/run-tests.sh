#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on Qt's offscreen platform against
# all three database backends: embedded SQLite, SQLite through unixODBC, and a private
# PostgreSQL server started for the run. Prints the build and test times.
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

exit "$status"
