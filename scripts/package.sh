#!/usr/bin/env bash
# Builds the Debian packages tumbleport and tumbleport-server from the normal build tree, checks
# them with lintian, the desktop entry and AppStream validators and systemd-analyze, and takes
# the screenshot that the AppStream metadata shows (from the packaged program, under Xvfb).
#   scripts/package.sh [--build DIR] [--out DIR] [--no-build]
# The packages land in OUT (default DIR/packages), with screenshots/round.png beside them, the
# picture the web site shows at the address that the AppStream metadata gives.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=build
out=
do_build=1
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --no-build) do_build=0; shift ;;
        -h|--help) sed -n '2,7s/^# \{0,1\}//p' "$0"; exit 0 ;;
        *) echo "package.sh: unknown option $1" >&2; exit 2 ;;
    esac
done
# Folders given relative to where the script was called from.
[[ $build = /* ]] || build=$PWD/$build
[ -z "$out" ] || [[ $out = /* ]] || out=$PWD/$out
[ -n "$out" ] || out=$build/packages
cd "$root"
if [ $do_build = 1 ]; then
    scripts/setup.sh
    # The tree and options of scripts/test.sh, so CI builds nothing twice.
    scripts/build.sh "$build" -DTP_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
fi
[ -f "$build/CPackConfig.cmake" ] || { echo "package.sh: $build is not a configured tree" >&2; exit 1; }
mkdir -p "$out"
rm -f "$out"/*.deb

echo "== cpack" >&2
(cd "$out" && cpack --config "$build/CPackConfig.cmake" -B "$out" >&2)
rm -rf "$out/_CPack_Packages"
debs=("$out"/*.deb)
status=0

echo "== lintian" >&2
# Overrides ship in the packages, each with its reason; anything else at warning level fails.
lintian --fail-on error,warning --info --display-info "${debs[@]}" >&2 || status=1

# The checks below read the files as they are in the packages.
root_dir=$(mktemp -d)
trap 'rm -rf "$root_dir"' EXIT
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root_dir"; done

echo "== desktop entry and AppStream metadata" >&2
desktop-file-validate "$root_dir"/usr/share/applications/*.desktop >&2 || status=1
# --no-net: the screenshot's address is the web site's, which this machine need not reach.
appstreamcli validate --no-net --pedantic --explain "$root_dir"/usr/share/metainfo/*.xml >&2 ||
    status=1

echo "== service unit" >&2
# Checked against this machine's systemd, as the unpacked program: a copy of the unit runs the
# program from the temporary root, and man finds the manual page that the unit names there.
unit=$root_dir/usr/lib/systemd/system/tumbleport-server.service
check_unit=$root_dir/check/tumbleport-server.service
mkdir -p "$(dirname "$check_unit")"
sed "s|^ExecStart=/usr/|ExecStart=$root_dir/usr/|" "$unit" >"$check_unit"
grep -q "^ExecStart=$root_dir/usr/bin/tumbleport-server " "$check_unit" || {
    echo "package.sh: the unit does not run /usr/bin/tumbleport-server" >&2
    status=1
}
MANPATH=$root_dir/usr/share/man systemd-analyze verify "$check_unit" >&2 || status=1
# The exposure score (0 safest, 10 least safe); above 2 the sandbox has lost something.
systemd-analyze security --offline=yes --threshold=20 "$check_unit" >&2 || status=1

echo "== screenshot" >&2
if command -v Xvfb >/dev/null; then
    mkdir -p "$out/screenshots"
    # The autopilot a few seconds into round 3: meteors, an item box and a row of ice.
    "$root/scripts/xvfb-run-free.sh" "$root_dir/usr/games/tumbleport" --mute --data "$root_dir/data" \
        --seed 3 --bot --start play --mode 1 --round 3 --frames 420 \
        --screenshot "$out/screenshots/round.png" >&2 || status=1
else
    echo "package.sh: no Xvfb, no screenshot" >&2
fi

ls -l "${debs[@]}" >&2
exit $status
