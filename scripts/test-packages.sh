#!/usr/bin/env bash
# Checks the packages scripts/package.sh made in dist/:
#   - the Debian package installs into a scratch root (its own dpkg database), puts the VST3, LV2,
#     Standalone and wexla-host where a system install has them, the installed host loads the
#     installed VST3, and removing the package leaves no file of it behind;
#   - the Linux tarball holds the same files;
#   - the Windows zip holds Wexla.vst3 and the read-me, and its VST3 loads under Wine.
# Every package carries the plug-in's version.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Wexla VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=dist/wexla_${version}_amd64.deb
tarball=dist/Wexla-$version-linux-x86_64.tar.gz
zip=dist/Wexla-$version-windows-x86_64.zip
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "test-packages: $*" >&2
    exit 1
}

installed_files=(
    usr/lib/vst3/Wexla.vst3/Contents/x86_64-linux/Wexla.so
    usr/lib/lv2/Wexla.lv2/manifest.ttl
    usr/bin/Wexla
    usr/bin/wexla-host
)

# The Debian package.
[ -f "$deb" ] || fail "no $deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb has version $(dpkg-deb -f "$deb" Version), not $version"
[ "$(dpkg-deb -f "$deb" Package)" = wexla ] || fail "$deb is not the package wexla"
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
dpkg_in_root=(dpkg --root="$root" --log=/dev/null --force-not-root --force-depends --force-script-chrootless)
# The scratch root has none of the libraries the package depends on: dpkg's complaints about them
# are expected, anything else it says is shown if it fails.
"${dpkg_in_root[@]}" --install "$deb" > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg could not install $deb"; }
for file in "${installed_files[@]}"; do
    [ -f "$root/$file" ] || fail "the Debian package does not install /$file"
done
[ -x "$root/usr/bin/wexla-host" ] && [ -x "$root/usr/bin/Wexla" ] || fail "the installed programs are not executable"
info=$(HOME="$scratch" "$root/usr/bin/wexla-host" info "$root/usr/lib/vst3/Wexla.vst3")
grep -q "^version: *$version\$" <<< "$info" || fail "the installed VST3 does not report version $version"
"${dpkg_in_root[@]}" --purge wexla > "$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg could not remove wexla"; }
left=$(find "$root" -path "$root/var" -prune -o ! -type d -print)
[ -z "$left" ] || fail "removing the package left: $left"
echo "Debian package: installs ${#installed_files[@]} checked files, its host loads its VST3 ($version), and it removes cleanly"

# The Linux tarball.
[ -f "$tarball" ] || fail "no $tarball"
mkdir "$scratch/tarball"
tar -xzf "$tarball" -C "$scratch/tarball"
top="$scratch/tarball/Wexla-$version-linux-x86_64"
for file in "${installed_files[@]}"; do
    [ -f "$top/${file#usr/}" ] || fail "the tarball has no ${file#usr/}"
done
echo "Linux tarball: holds the same files under Wexla-$version-linux-x86_64/"

# The Windows zip.
[ -f "$zip" ] || fail "no $zip"
mkdir "$scratch/zip"
(cd "$scratch/zip" && unzip -q "$OLDPWD/$zip")
top="$scratch/zip/Wexla-$version-windows-x86_64"
module="$top/Wexla.vst3/Contents/x86_64-win/Wexla.vst3"
[ -f "$module" ] || fail "the zip has no Wexla.vst3 bundle"
[ -f "$top/README.txt" ] || fail "the zip has no README.txt"
grep -q 'Common Files\\VST3' "$top/README.txt" || fail "the read-me does not say where the bundle goes"
report=$(wine build-windows/wexla-host.exe info "Z:$(sed 's|/|\\|g' <<< "$top/Wexla.vst3")" 2> /dev/null | tr -d '\r')
grep -q "^version: *$version\$" <<< "$report" || fail "the zip's VST3 does not load under Wine as version $version: $report"
echo "Windows zip: Wexla.vst3 and README.txt; the VST3 loads under Wine ($version)"
