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

# The files apt and dpkg lock while they work, where this machine's apt keeps them.
eval "$(apt-config shell status Dir::State::status/f lists Dir::State::Lists/d archives Dir::Cache::Archives/d)"
lock_files=("$(dirname "$status")/lock-frontend" "$(dirname "$status")/lock" "${lists}lock" "${archives}lock")
# shellcheck source=scripts/apt-locks.sh
source "$(dirname "$0")/apt-locks.sh"

# Runs apt-get once the locks are free; when another run took them meanwhile, waits again. apt waits
# by itself for dpkg's locks only (DPkg::Lock::Timeout), not for the package lists' lock.
apt_get() {
    local result
    while true; do
        wait_for_locks || return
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
