#!/usr/bin/env bash
# Checks that every C++ source is formatted as the project's .clang-format says. The style is kept
# with clang-format 14 (Debian 12's): other releases format a few constructs differently, so on a
# machine with another version the check is left to one that has 14, except under CI=true, where it
# always runs and fails on any difference.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kept=14
formatter=""
for f in "clang-format-$kept" clang-format; do
  command -v "$f" >/dev/null || continue
  major=$("$f" --version | sed -n 's/.*clang-format version \([0-9][0-9]*\).*/\1/p')
  if [ "$major" = "$kept" ]; then
    formatter=$f
    break
  fi
done
if [ -z "$formatter" ]; then
  found=$(clang-format --version 2>/dev/null | sed -n 's/.*version \([0-9][0-9.]*\).*/\1/p')
  if [ "${CI:-}" != true ]; then
    echo "format: the style is checked with clang-format $kept; this machine has ${found:-none}, so the check runs where $kept is"
    exit 0
  fi
  formatter=clang-format
  echo "format: CI=true: checking with clang-format ${found:-(missing)} although the style is kept with $kept"
fi
cd "$root"
{ git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz -name '*.cpp' -o -name '*.h'; } |
  xargs "$formatter" --dry-run --Werror
echo "format: every source as .clang-format says ($("$formatter" --version | sed -n 's/.*\(version [0-9.]*\).*/\1/p'))"
