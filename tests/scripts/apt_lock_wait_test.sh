#!/usr/bin/env bash
# scripts/bootstrap waits for the package manager's locks instead of failing at once.
# A lock file of our own stands in for apt's; flock holds it the way another run would.
set -euo pipefail
source "$(dirname "$0")/../../scripts/apt_lock_wait.sh"

tmp=$(mktemp -d)
holder=""
cleanup() {
  if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
lock="$tmp/lock-frontend"
touch "$lock"
export BRIX_APT_LOCKS="$lock"
failures=0
check() {  # check <name> <command...>
  local name="$1"; shift
  if "$@"; then echo "PASS: $name"; else echo "FAIL: $name"; failures=$((failures + 1)); fi
}
hold_for() {  # starts a process holding the lock for $1 seconds; waits until it does
  flock "$lock" sleep "$1" &
  holder=$!
  until [ -n "$(apt_locks_held)" ]; do sleep 0.1; done
}

check "free locks: no wait" wait_for_apt_locks 0

hold_for 2
check "held lock: waits until released" wait_for_apt_locks 30
check "held lock: free when the wait ends" test -z "$(apt_locks_held)"
wait "$holder" || true

hold_for 30
check "held past the limit: fails" bash -c "source '$(dirname "$0")/../../scripts/apt_lock_wait.sh'; ! wait_for_apt_locks 1 2>/dev/null"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""

echo "$((4 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
