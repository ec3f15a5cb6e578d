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
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# TARVELIN_WERROR=ON (set by .ci/run) turns compiler warnings into errors; otherwise they are
# only reported.
configure_preset() {
    cmake --preset "$1" -S "$TARVELIN_ROOT" -DTARVELIN_WERROR="${TARVELIN_WERROR:-OFF}" >/dev/null
}

# Builds a configured preset: everything, or only the targets named after it.
build_preset() {
    local preset=$1
    shift
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
}
