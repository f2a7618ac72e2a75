# shellcheck shell=bash disable=SC2154 # lock_files and wait_limit are the sourcing script's
# Waiting for another package run to let go of apt's locks, for scripts/setup-debian.sh, which sources it
# and sets lock_files (the files apt and dpkg lock) and wait_limit (seconds, counted on SECONDS).

waited=

# "5 minutes" or "2 seconds".
spelled_seconds() {
    if (($1 % 60 == 0)); then echo "$(($1 / 60)) minutes"; else echo "$1 seconds"; fi
}

# The process holding a lock on one of lock_files, as "NAME, process PID"; fails when none is held. Reads
# /proc/locks, so that looking never takes a lock another run could then miss.
lock_holder() {
    local file id pid
    for file in "${lock_files[@]}"; do
        id=$(stat -c '%Hd %Ld %i' "$file" 2>/dev/null) || continue
        # shellcheck disable=SC2086 # three numbers
        id=$(printf '%02x:%02x:%d' $id)
        # A process only waiting for the lock is listed too, after the holder, with "->".
        pid=$(awk -v id="$id" '$2 != "->" && $6 == id { print $5; exit }' /proc/locks)
        if [[ -n "$pid" ]]; then
            echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo "ended"), process $pid"
            return 0
        fi
    done
    return 1
}

# Waits until no other package run holds apt's locks, saying so once, for what is left of wait_limit;
# fails, naming the holder, when one still holds them then.
wait_for_locks() {
    local holder
    while holder=$(lock_holder); do
        if [[ -z "$waited" ]]; then
            echo "Another package run ($holder) holds apt's lock; waiting for it, up to $(spelled_seconds "$wait_limit")…"
            waited=yes
        fi
        if ((SECONDS >= wait_limit)); then
            echo "apt's lock is still held ($holder) after $(spelled_seconds "$wait_limit")." >&2
            return 1
        fi
        sleep 1
    done
}
