#!/usr/bin/env bash
# Installs what running needs, builds the two programs alone (no tests, no benchmarks) into
# build-run/, and starts Orvane (Kestro Personnel). Without an argument it opens the embedded
# default database "Personnel", created on first start; other arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --run
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRO_BUILD_TESTS=OFF -DKESTRO_BUILD_BENCH=OFF \
    -DKESTRO_UNITY_BUILD=ON >/dev/null
# Half the processors (KESTRO_JOBS to choose), at low priority: the machine stays usable
# while it builds. Orvane starts Quillo for Kestro Answers, so both are built, nothing else.
jobs=${KESTRO_JOBS:-$(( ($(nproc) + 1) / 2 ))}
echo "Building orvane and quillo with $jobs jobs (a first build takes several minutes)..."
started=$SECONDS
# Every step is shown with how far the build has come and how long it has run, on a terminal
# or not, so that a first build is seen to move.
NINJA_STATUS='[%f/%t %p, %es] ' nice -n 10 ninja -C build-run -j "$jobs" orvane quillo
took=$(( SECONDS - started ))
printf 'Built in %dm%02ds.\n' $(( took / 60 )) $(( took % 60 ))
if [ $# -eq 0 ]; then
  echo "Database: ${XDG_DATA_HOME:-$HOME/.local/share}/Kestro/Personnel.sqlite (embedded; made on first start)"
fi
exec build-run/programs/orvane "$@"
