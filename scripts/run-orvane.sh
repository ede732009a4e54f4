#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvane (Kestro Personnel). Without an
# argument it opens the embedded default database "Personnel", created on first start.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/programs/orvane "$@"
