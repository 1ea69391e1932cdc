#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need. Idempotent: only what
# is missing is installed, and nothing at all when everything is there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    emscripten tcl fonttools brotli nodejs python3
    libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev libfreetype-dev libpng-dev zlib1g-dev libutfcpp-dev libexpat1-dev
    fonts-dejavu-core fonts-droid-fallback fonts-nanum
    default-jdk-headless libcurl4-openssl-dev openssl
    libcpp-httplib-dev libcli11-dev nlohmann-json3-dev libpq-dev postgresql chromium wrk jq
    libmicrohttpd-dev libutf8proc-dev nginx
    libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libsfml-dev
    libgl1-mesa-dri libglx-mesa0 libegl-mesa0 xvfb xauth xdotool
    clang clang-14 libclang-rt-14-dev time
    dpkg-dev help2man lintian desktop-file-utils appstream systemd curl
)

# The browser tests' npm packages (tests/web/package-lock.json), fetched from the npm registry
# when they are missing or the lock file changed.
npm_packages() {
    local dir
    dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
    [ -f "$dir/node_modules/.package-lock.json" ] &&
        [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ] && return 0
    echo "setup: installing the npm packages of tests/web" >&2
    npm ci --prefix "$dir" --ignore-scripts --no-audit --no-fund >&2
}

# Debian's npm, unless the installed node brings its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    npm_packages
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
npm_packages
