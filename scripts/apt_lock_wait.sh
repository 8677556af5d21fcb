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
