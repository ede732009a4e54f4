#!/usr/bin/env bash
# Installs, from Debian's packages, what is needed and not yet present. Safe to run again:
# present packages are skipped.
#   scripts/install-deps.sh         what the build, the programs and the tests need
#   scripts/install-deps.sh --run   only what building and running the programs needs
#                                   (no test kits, no PostgreSQL server)
set -euo pipefail

# Building and running Orvane and Quillo.
run_packages=(
  build-essential cmake ninja-build pkg-config
  # A faster linker, used when present.
  mold
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev
  libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql
  unixodbc unixodbc-dev
  libsqlite3-dev libsodium-dev libpq-dev libfontconfig-dev
  # Opened by the programs when a connection needs them (libodbc.so.2, libpq.so.5), not
  # linked: the -dev packages above are for building, these for running.
  libodbc2 libpq5
  libquazip1-qt6-dev
  fonts-liberation2
  # The command-line shell the README's backup of the embedded database uses.
  sqlite3
)
# The tests and benchmarks: their kits, SQLite through unixODBC, a private PostgreSQL server
# for the third backend, and an X server for timing the start-up on a display.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqliteodbc odbcinst
  postgresql postgresql-contrib
  # The German locale, made below, for a test that has the server speak German.
  locales
  # The formatter the formatting check runs (scripts/format.sh): version 14, whose layout the
  # tree is kept in.
  clang-format-14
  # An X server without a screen, for the start-up benchmark's run on a real display
  # (xvfb-run needs xauth).
  xvfb xauth
)

packages=("${run_packages[@]}")
case "${1:-}" in
  --run) ;;
  "") packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--run]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A server whose messages are German: the test that needs it is skipped without the locale.
if [ -z "${1:-}" ] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 \
    || echo "The German locale could not be made: the test of a server speaking German will be skipped" >&2
fi
