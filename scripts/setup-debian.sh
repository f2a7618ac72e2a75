#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Orvenil need.
# Idempotent: asks apt for nothing when every package is already there. When another package run holds
# apt's locks (automatic updates, often, on a machine just started), it waits for them, up to five minutes.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev qt6-svg-dev libxcb1-dev libcurl4-openssl-dev ca-certificates openssl libplist-dev sqlite3 libsqlite3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    qt6-translations-l10n
    xvfb trayer xdotool x11-utils imagemagick python3
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
wait_limit=300
waited=

# The files apt and dpkg lock while they work, where this machine's apt keeps them.
eval "$(apt-config shell status Dir::State::status/f lists Dir::State::Lists/d archives Dir::Cache::Archives/d)"
lock_files=("$(dirname "$status")/lock-frontend" "$(dirname "$status")/lock" "${lists}lock" "${archives}lock")

# The process holding a lock on one of lock_files, as "NAME, process PID"; fails when none is held. Reads
# /proc/locks, so that looking never takes a lock another run could then miss.
lock_holder() {
    local file id pid
    for file in "${lock_files[@]}"; do
        id=$(stat -c '%Hd %Ld %i' "$file" 2>/dev/null) || continue
        # shellcheck disable=SC2086 # three numbers
        id=$(printf '%02x:%02x:%d' $id)
        pid=$(awk -v id="$id" '$2 != "->" && $6 == id { print $5; exit }' /proc/locks)
        if [[ -n "$pid" ]]; then
            echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo "ended"), process $pid"
            return 0
        fi
    done
    return 1
}

# Waits until no other package run holds apt's locks, saying so once, for what is left of wait_limit.
wait_for_locks() {
    local holder
    while holder=$(lock_holder); do
        if [[ -z "$waited" ]]; then
            echo "Another package run ($holder) holds apt's lock; waiting for it, up to $((wait_limit / 60)) minutes…"
            waited=yes
        fi
        if ((SECONDS >= wait_limit)); then
            echo "apt's lock is still held after $((wait_limit / 60)) minutes." >&2
            return 0 # apt says which lock, and fails
        fi
        sleep 1
    done
}

# Runs apt-get once the locks are free; when another run took them meanwhile, waits again. apt waits
# by itself for dpkg's locks only (DPkg::Lock::Timeout), not for the package lists' lock.
apt_get() {
    local result
    while true; do
        wait_for_locks
        result=0
        $sudo env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout=$((wait_limit > SECONDS ? wait_limit - SECONDS : 0)) "$@" || result=$?
        if ((result == 0 || SECONDS >= wait_limit)) || ! lock_holder >/dev/null; then
            return $result
        fi
    done
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
