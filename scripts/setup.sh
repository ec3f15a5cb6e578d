#!/usr/bin/env bash
# Shared by scripts/run and scripts/test: installs the Debian packages the build needs (only the
# missing ones) and configures a CMake preset. Source it; do not run it.
set -euo pipefail

TARVELIN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Build tools, libraries the game links, the tools that make our own art, fonts and sounds, and
# the format and script checkers that CI runs.
TARVELIN_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
    libpugixml-dev libgtest-dev libgmock-dev libbenchmark-dev
    librsvg2-dev libcairo2-dev libfreetype-dev libstb-dev libvorbis-dev
    fonts-dejavu-core fonts-liberation
    clang-format shellcheck
)

# How long apt-get waits for another program (a fresh machine's own updates, a package manager
# left open) to let go of the package manager's lock.
TARVELIN_APT_WAIT_SECONDS=180

# Runs apt-get with these arguments; while another program holds its lock (the dpkg lock, or the
# package lists' lock that `apt-get update` takes) says so once and tries again every few
# seconds, for TARVELIN_APT_WAIT_SECONDS at most. Any other failure fails at once.
apt_get_waiting() {
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    local errors
    errors="$(mktemp)"
    local deadline=$((SECONDS + TARVELIN_APT_WAIT_SECONDS))
    local said=0
    while true; do
        if DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=5 "$@" \
            2>"$errors"; then
            cat "$errors" >&2
            rm -f "$errors"
            return 0
        fi
        if ! grep -qiE "could not get lock|unable to acquire the dpkg frontend lock|unable to lock" \
            "$errors" || [ "$SECONDS" -ge "$deadline" ]; then
            cat "$errors" >&2
            rm -f "$errors"
            [ "$said" -eq 0 ] || echo "The package manager's lock was not released in time." >&2
            return 1
        fi
        if [ "$said" -eq 0 ]; then
            echo "Another program holds the package manager's lock; waiting for it" \
                "(${TARVELIN_APT_WAIT_SECONDS} s at most)..."
            said=1
        fi
        sleep 5
    done
}

install_missing_packages() {
    local missing=()
    local pkg
    for pkg in "${TARVELIN_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    apt_get_waiting update -qq
    apt_get_waiting install -y -qq --no-install-recommends "${missing[@]}"
}

# The number of parallel jobs for builds and tests: TARVELIN_JOBS when set, else every core.
job_count() {
    local jobs=${TARVELIN_JOBS:-$(nproc)}
    if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
        echo "TARVELIN_JOBS must be a whole number above 0, not \"$jobs\"" >&2
        return 1
    fi
    echo "$jobs"
}

# TARVELIN_WERROR=ON (set by .ci/run) turns compiler warnings into errors; otherwise they are
# only reported.
configure_preset() {
    cmake --preset "$1" -S "$TARVELIN_ROOT" -DTARVELIN_WERROR="${TARVELIN_WERROR:-OFF}" >/dev/null
}

# Builds a configured preset with job_count jobs: everything, or only the targets named after it.
build_preset() {
    local preset=$1
    shift
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    local jobs
    jobs="$(job_count)"
    cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
}
