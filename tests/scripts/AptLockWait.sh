#!/usr/bin/env bash
# The set-up's wait for apt's lock (scripts/apt-locks.sh), on scratch lock files: no package run, and
# nothing of this machine's own apt is touched. Usage: AptLockWait.sh (from the source folder).
set -euo pipefail
source scripts/apt-locks.sh

scratch=$(mktemp -d)
lock_files=("$scratch/lock-frontend" "$scratch/lock")
touch "${lock_files[@]}"
held=()
finish() {
    for name in "${held[@]}"; do release "$name"; done
    wait
    rm -rf "$scratch"
}
trap finish EXIT

source tests/support/checks.sh
# Runs the command every tenth of a second until it succeeds, for up to a minute.
wait_until() {
    for _ in $(seq 600); do
        "$@" && return
        sleep 0.1
    done
    echo "FAILED: still not so after a minute: $*" >&2
    exit 1
}

holds_it() { [[ "$(lock_holder)" == "flock, process $1" ]]; }
ended() { ! kill -0 "$1" 2>/dev/null; }
waits_for_it() { grep -q -- "-> FLOCK .* $1 " /proc/locks; }
# Another process, flock(1), takes the lock on the second file until `release NAME`; its pid goes to
# `holder`. The lock is flock's alone (--close), so it ends with it.
hold() { # hold NAME
    # shellcheck disable=SC2016 # for the inner shell
    flock --close "$scratch/lock" sh -c 'until [ -e "$1" ]; do sleep 0.1; done' sh "$scratch/release-$1" &
    holder=$!
    held+=("$1")
    wait_until holds_it "$holder"
}
release() { touch "$scratch/release-$1"; }

# A lock let go while the set-up waits: it goes on. Another process waiting for the lock too is not its
# holder.
hold first
first=$holder
flock "$scratch/lock" true &
waiter=$!
wait_until waits_for_it "$waiter"
SECONDS=0
wait_limit=600
wait_for_locks >"$scratch/said" 2>&1 &
waiting=$!
wait_until grep -q "waiting for it" "$scratch/said"
expect "the wait goes on waiting while the lock is held" "$(kill -0 "$waiting" 2>/dev/null && echo waiting)" waiting
release first
status=0
wait "$waiting" || status=$?
expect "the wait goes on once the lock is let go" "$status" 0
expect "what it said while it waited" "$(cat "$scratch/said")" \
    "Another package run (flock, process $first) holds apt's lock; waiting for it, up to 10 minutes…"

# A lock held past the bound: the wait fails and says why, once.
hold second
SECONDS=0
wait_limit=2
waited=
wait_for_locks >"$scratch/said" 2>&1 &
waiting=$!
wait_until ended "$waiting"
status=0
wait "$waiting" || status=$?
release second
said=$(cat "$scratch/said")
expect "the wait fails once the bound has passed" "$status" 1
expect "what it said" "$said" "Another package run (flock, process $holder) holds apt's lock; waiting for it, up to 2 seconds…
apt's lock is still held (flock, process $holder) after 2 seconds."

checks_done
