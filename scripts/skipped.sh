# skipped WHAT WHY: says that a check cannot run on this machine, and goes on. Under CI=true it
# fails instead, so that a CI run never passes with a check left out. Sourced by the test scripts.
skipped() {
  echo "$1: skipped, $2"
  if [ "${CI:-}" = true ]; then
    echo "$1: a check that cannot run fails under CI=true" >&2
    exit 1
  fi
}
