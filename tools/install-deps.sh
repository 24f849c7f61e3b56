#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, if any are missing; with --fuzz, also the compiler
# and runtime of the fuzz build, with --pictures the picture tools of tools/pictures.sh, and with --tidy clang-tidy.
set -euo pipefail

packages=(
    cmake ninja-build g++ ccache clang-format
    libsdl2-dev libfreetype-dev libfontconfig-dev libpng-dev
    fonts-liberation fonts-terminus librsvg2-bin
    libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
    liblcms2-dev libtiff-dev libpixman-1-dev mscompress
)
for option in "$@"; do
    case $option in
    --fuzz) packages+=(clang-16 libclang-rt-16-dev) ;;
    --pictures) packages+=(netpbm) ;;
    --tidy) packages+=(clang-tidy) ;;
    *) echo "usage: tools/install-deps.sh [--fuzz] [--pictures] [--tidy]" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

run=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
        echo "Some packages are missing, and without sudo they cannot be installed from here. As root, run:" >&2
        echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    run=(sudo)
fi
echo "Installing missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
