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
  # -o: flock itself holds the lock, so that killing it frees the lock.
  flock -o "$lock" sleep "$1" &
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

# A stand-in for `apt-get update`: fails as apt does while another run holds the lock.
fake_apt="$tmp/fake-apt-get"
cat >"$fake_apt" <<FAKE
#!/usr/bin/env bash
echo run >>"$tmp/runs"
if [ -f "$tmp/race" ]; then
  # Another run takes the lock between the wait and this run (two set-up runs at once).
  rm "$tmp/race"
  flock -o "$lock" sleep 2 >/dev/null 2>&1 &
  until ! flock -n "$lock" true 2>/dev/null; do sleep 0.05; done
fi
if ! flock -n "$lock" true; then
  echo "E: Could not get lock $lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
exit "\${FAKE_APT_STATUS:-0}"
FAKE
chmod +x "$fake_apt"
runs() { if [ -f "$tmp/runs" ]; then wc -l <"$tmp/runs"; else echo 0; fi; }

touch "$tmp/race"
check "lock taken in between: tried again" run_waiting_for_apt_locks 30 "$fake_apt"
check "lock taken in between: two runs" test "$(runs)" -eq 2
rm -f "$tmp/runs"

check "other failure: not tried again" bash -c "source '$(dirname "$0")/../../scripts/apt_lock_wait.sh'; \
  FAKE_APT_STATUS=7 run_waiting_for_apt_locks 30 '$fake_apt'; [ \$? -eq 7 ]"
check "other failure: one run" test "$(runs)" -eq 1
rm -f "$tmp/runs"

echo "$((8 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
