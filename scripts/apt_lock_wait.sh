# Waiting, for a bounded time, until no other package manager run (apt, dpkg, unattended
# upgrades) holds its locks. Sourced by scripts/bootstrap.

BRIX_APT_LOCKS="${BRIX_APT_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"

# Prints the locks of BRIX_APT_LOCKS that some process holds, one a line.
apt_locks_held() {
  local held lock
  held=$(lslocks --noheadings --output PATH 2>/dev/null) || return 0
  for lock in $BRIX_APT_LOCKS; do
    if grep -qxF -- "$lock" <<<"$held"; then
      echo "$lock"
    fi
  done
}

# wait_for_apt_locks [seconds]: returns once no lock is held; fails when one still is after
# the limit (default BRIX_APT_LOCK_WAIT, else 600 s).
wait_for_apt_locks() {
  local limit="${1:-${BRIX_APT_LOCK_WAIT:-600}}" waited=0 held
  while held=$(apt_locks_held) && [ -n "$held" ]; do
    if [ "$waited" -ge "$limit" ]; then
      echo "Another package manager run still holds $(echo $held) after ${limit}s; giving up." >&2
      return 1
    fi
    if [ "$waited" -eq 0 ]; then
      echo "Waiting for another package manager run to finish ($(echo $held))..." >&2
    fi
    sleep 1
    waited=$((waited + 1))
  done
}

# run_waiting_for_apt_locks <seconds> <command...>: waits for the locks, then runs the apt
# command; when it fails because another run took a lock in between (apt prints "Could not
# get lock"), waits and tries again until the limit. `apt-get update` needs this: it fails
# at once while apt's list lock is held, DPkg::Lock::Timeout covers only dpkg's locks.
run_waiting_for_apt_locks() {
  local limit="$1" start=$SECONDS errors status left
  shift
  errors=$(mktemp)
  while :; do
    left=$((limit - (SECONDS - start)))
    [ "$left" -lt 0 ] && left=0
    if ! wait_for_apt_locks "$left"; then
      rm -f "$errors"
      return 1
    fi
    status=0
    "$@" 2>"$errors" || status=$?
    cat "$errors" >&2
    if [ "$status" -eq 0 ] || ! grep -q "Could not get lock" "$errors" || [ $((SECONDS - start)) -ge "$limit" ]; then
      rm -f "$errors"
      return "$status"
    fi
    echo "Another package manager run took a lock; trying again..." >&2
    sleep 1
  done
}
