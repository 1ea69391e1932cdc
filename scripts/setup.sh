#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need. Idempotent: only what
# is missing is installed, and nothing at all when everything is there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git python3
    libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev libfreetype-dev libpng-dev zlib1g-dev libutfcpp-dev libexpat1-dev
    fonts-dejavu-core fonts-droid-fallback fonts-nanum
    default-jdk-headless libcurl4-openssl-dev openssl
    libcpp-httplib-dev libpq-dev postgresql chromium wrk jq
    libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev
    libgl1-mesa-dri libglx-mesa0 libegl-mesa0 xvfb xauth xdotool
    clang clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
