#!/usr/bin/env bash
# The packages as a user gets them: scripts/package.sh builds them from this tree (and fails on
# lintian, the desktop entry, AppStream and service unit checks); they are unpacked into a
# temporary root and every program runs from there, without the build tree.
#   package_test.sh BUILD_DIR ENCODE_COMMAND
set -euo pipefail
build=$1
encode=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/tp-package-XXXXXX)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$source_dir/scripts/package.sh" --no-build --build "$build" --out "$work/out"
game_deb=$(echo "$work"/out/tumbleport_*.deb)
server_deb=$(echo "$work"/out/tumbleport-server_*.deb)
[ -f "$game_deb" ] && [ -f "$server_deb" ] || fail "package.sh did not make both packages"
root=$work/root
for deb in "$game_deb" "$server_deb"; do dpkg-deb -x "$deb" "$root"; done
version=$(dpkg-deb -f "$game_deb" Version)

echo "== computed dependencies"
dpkg-deb -f "$game_deb" Depends | grep -q 'libsdl2-2\.0-0' || fail "the game does not depend on SDL"
dpkg-deb -f "$server_deb" Depends | grep -q 'libsqlite3-0' ||
    fail "the server does not depend on SQLite"
if dpkg-deb -f "$server_deb" Depends | grep -q sdl; then fail "the server depends on SDL"; fi

echo "== --help and --version"
for program in usr/games/tumbleport usr/games/tumbleport-headless usr/bin/tumbleport-server; do
    name=$(basename "$program")
    "$root/$program" --help | grep -q "^usage: $name" || fail "$name --help"
    "$root/$program" --version | grep -Eq "^$name $version( \(git [0-9a-f]+(-dirty)?\))?$" ||
        fail "$name --version says: $("$root/$program" --version)"
done

echo "== a headless script"
script=$work/script
printf 'frames 30\ndump\n' >"$script"
run_script() {
    mkdir -p "$work/data"
    env -u TP_ASSET_DIR "$root/usr/games/tumbleport-headless" --data "$work/data" "$script"
}
dump=$(run_script)
grep -q '"scene":"title"' <<<"$dump" || fail "the runner did not reach the title: $dump"
if grep -q 'file not found' <<<"$dump"; then fail "pictures are missing: $dump"; fi
# The runner reads the unpacked pack, not the build tree's: without one picture there, it says so.
rm "$root/usr/share/tumbleport/maintitle.png"
grep -q 'file not found: maintitle.png' <<<"$(run_script)" ||
    fail "the runner found the title picture outside the unpacked root"

echo "== the window's screenshot, taken by package.sh from the unpacked program"
shot=$work/out/screenshots/round.png
[ -f "$shot" ] || fail "no screenshot"
# The PNG header's width and height, and a size no empty frame compresses to.
[ "$(od -An -tx1 -j16 -N8 "$shot" | tr -d ' \n')" = 000003c000000280 ] || fail "not 960 x 640"
[ "$(stat -c %s "$shot")" -gt 100000 ] || fail "the screenshot is nearly empty"

echo "== the server, started as the service unit starts it, answers a join"
# The unit's command, with the unpacked program, its credentials folder (%d, which holds the key
# file), its state folder and a free port in place of the service's.
key=PACKAGED
printf '%s\n' "$key" >"$work/key"
mkdir -p "$work/state"
command=$(sed -n 's/^ExecStart=//p' "$root/usr/lib/systemd/system/tumbleport-server.service")
command=${command//\/usr\//$root/usr/}
command=${command//%d/$work}
command=${command//\/var\/lib\/tumbleport/$work/state}
command=${command//--port 8765/--port 0}
read -ra server_command <<<"$command"
env -u TP_ASSET_DIR "${server_command[@]}" 2>"$work/server.log" &
server_pid=$!
port=
for _ in $(seq 500); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1 port \([0-9]*\).*/\1/p' "$work/server.log")
    [ -n "$port" ] && break
    kill -0 "$server_pid" 2>/dev/null || fail "the server stopped: $(cat "$work/server.log")"
    sleep 0.01
done
[ -n "$port" ] || fail "the server did not say where it listens"
base=http://127.0.0.1:$port
answer=$(curl -sf "$base/android_join.php?cmd=$("$encode" "nick=packaged&flag=jp" "$key")")
[[ "$answer" =~ ^[1-9][0-9]*$ ]] || fail "join answered '$answer', not a member number"
[ -f "$work/state/tumbleport.db" ] || fail "the database is not in the state folder"
curl -sf -o "$work/jp.png" "$base/flags/jp.png" || fail "the server has no flag pictures"
cmp -s "$work/jp.png" "$root/usr/share/tumbleport-server/jp.png" || fail "another jp.png"
echo "packages pass"
