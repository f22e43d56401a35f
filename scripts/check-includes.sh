#!/usr/bin/env bash
# The layer rule of the README, checked on every include under src/: a folder includes its own
# headers and those of the folders below it; records (the directory model) lies under the features
# (search, output, help, exchange), which include none of each other's; only src/driver includes
# src/terminal. Prints each include that breaks the rule and fails; a folder under src/ that the
# rule does not list fails too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Lowest first; folders of one rank are features, which do not include each other.
declare -A rank=([charset]=0 [files]=1 [console]=2 [terminal]=3 [ui]=4 [records]=5
                 [search]=6 [output]=6 [help]=6 [exchange]=6 [browser]=7 [driver]=8)
bad=0
for dir in "$root"/src/*/; do
  from=$(basename "$dir")
  if [ -z "${rank[$from]:-}" ]; then
    echo "src/$from: a folder that the layer rule does not list" >&2
    bad=1
    continue
  fi
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    to=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/[^"]*".*/\1/p' <<<"${rest#*:}")
    why=
    if [ -z "$to" ] || [ -z "${rank[$to]:-}" ]; then
      why="not a header of a folder under src/"
    elif [ "$to" = "$from" ]; then
      continue
    elif [ "$to" = terminal ] && [ "$from" != driver ]; then
      why="only src/driver includes src/terminal"
    elif [ "${rank[$to]}" -eq "${rank[$from]}" ]; then
      why="features do not include each other's headers"
    elif [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
      why="src/$to is above src/$from"
    else
      continue
    fi
    echo "${file#"$root"/}:$line: includes $to: $why" >&2
    bad=1
  done < <(grep -rHnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir" || true)
done
[ "$bad" -eq 0 ] && echo "includes: every one points down the layers"
exit "$bad"
