#!/usr/bin/env bash
# Formats the tree's C++ sources with the repository's .clang-format, or checks that they are.
#   scripts/format.sh --check   names every file the formatter would change; fails if there is one
#   scripts/format.sh --fix     formats them in place
# Only clang-format 14 is used: another version lays some statements out differently, so a tree
# clean under one would fail the check under the other. The files are those git tracks (*.c,
# *.cc, *.cpp, *.h, *.hpp); the command tables (*.inc) keep their one-row-a-line layout by hand.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
case "$mode" in
  --check|--fix) ;;
  *) echo "usage: $0 --check|--fix" >&2; exit 2 ;;
esac

formatter=
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null && "$candidate" --version | grep -q 'version 14\.'; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "clang-format 14 is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

# A copy of the tree without git's records (an unpacked archive) is searched instead.
files=$(mktemp)
trap 'rm -f "$files"' EXIT
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' >"$files"
else
  find . \( -name 'build*' -o -name '.*' \) -prune -o -type f \
    \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0 >"$files"
fi

jobs=$(nproc)
if [ "$mode" = --fix ]; then
  xargs -0 -n 50 -P "$jobs" "$formatter" -i <"$files"
  exit 0
fi

# One error a file is enough to name it. Each batch writes its own file: several processes
# writing to one would interleave their lines.
output=$(mktemp -d)
trap 'rm -rf "$files" "$output"' EXIT
status=0
OUTPUT=$output xargs -0 -n 50 -P "$jobs" sh -c 'exec "$0" --dry-run --Werror --ferror-limit=1 "$@" >"$(mktemp -p "$OUTPUT")" 2>&1' \
  "$formatter" <"$files" || status=$?
unformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' "$output"/* | sed 's|^\./||' | sort -u)
if [ -n "$unformatted" ]; then
  echo "Not formatted as .clang-format lays them out ($(echo "$unformatted" | wc -l) files; scripts/format.sh --fix formats them):"
  echo "$unformatted"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  # The formatter failed for another reason (an unreadable file, a broken .clang-format).
  cat "$output"/* >&2
  exit 1
fi
echo "Every C++ source is formatted."
