#!/usr/bin/env bash
# The Debian package: built by cpack from this build's programs, its contents and control
# data checked, unpacked into a scratch root and the programs started from there, with the
# system's Qt (LD_LIBRARY_PATH as it is). Exit code 77: skipped, a packaging tool is missing.
#
#   test_package.sh BUILD_DIR
set -uo pipefail
build=$1

for tool in dpkg-deb cpack dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (the packages dpkg, dpkg-dev and cmake provide the packaging tools)"
    exit 77
  fi
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# gzip instead of xz: the same package, built in a fraction of the time.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" \
     -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  fail "cpack could not build the package"
fi
debs=("$tmp"/out/*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no .deb: $(ls "$tmp/out")"
deb=${debs[0]}
echo "package: $(basename "$deb")"

info=$(dpkg-deb -I "$deb") || fail "dpkg-deb -I cannot read the package"
for field in "Package: zyr250" "Architecture: $(dpkg --print-architecture)" "Section: hamradio"; do
  grep -q "^ $field\$" <<<"$info" || fail "control field \"$field\" missing:"$'\n'"$info"
done
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
for lib in libqt6widgets6 libqt6svg6 libqt6serialport6 libqt6printsupport6 qt6-qpa-plugins; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}') || fail "dpkg-deb -c cannot list the package"
id=org.zyr250.ZYR250
for path in ./usr/bin/zyr250 ./usr/bin/zyr250-cli ./usr/bin/zyr250-sim \
    ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg \
    ./usr/share/zyr250/help/index.html ./usr/share/zyr250/help/gettingstarted.html \
    ./usr/share/zyr250/screenshots/memtab-bc296d.png ./usr/share/doc/zyr250/copyright; do
  grep -qx "$path" <<<"$contents" || fail "$path is not in the package"
done
# Nothing of the build or the tests goes into the package.
if grep -E '\.a$|/test_|/bench_|/include/' <<<"$contents"; then
  fail "build or test files in the package"
fi

root=$tmp/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x cannot unpack the package"
grep -q '^License: GPL-3.0-or-later' "$root/usr/share/doc/zyr250/copyright" ||
  fail "copyright does not name GPL-3.0-or-later"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/$id.desktop" ||
    fail "the desktop file does not validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" ||
    fail "the AppStream metadata do not validate"
fi

# The programs, as installed: linked to the system's libraries only.
out=$("$root/usr/bin/zyr250-cli" --version 2>&1) || fail "zyr250-cli --version: $out"
grep -Eq '^zyr250-cli [0-9]+\.[0-9]+' <<<"$out" || fail "zyr250-cli --version printed: $out"
out=$(HOME=$tmp/home QT_QPA_PLATFORM=offscreen "$root/usr/bin/zyr250" --version 2>&1) ||
  fail "zyr250 --version: $out"
grep -Eq '^zyr250 [0-9]+\.[0-9]+' <<<"$out" || fail "zyr250 --version printed: $out"
cli_version=$("$root/usr/bin/zyr250-cli" --version | awk '{print $2}')
grep -q "^ Version: $cli_version\$" <<<"$info" || fail "package version is not $cli_version"
echo "PASS"
