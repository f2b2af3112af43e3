#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks the tree a desktop and a package
# manager read: every file in its place, the desktop entry and the software-centre entry valid,
# the icons at their sizes, the manual page clean; then builds the Debian package, lists it,
# checks that it holds nothing of the build machine's paths, and runs lintian on it.
# Usage: install_tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)

missing=()
for tool in desktop-file-validate appstreamcli lintian dpkg-deb dpkg-shlibdeps file identify groff cpack; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIP: missing ${missing[*]} (scripts/deps.sh installs them)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log"
root="$work/root/usr"

sizes=(16 22 24 32 48 64 128 256)
expected=(bin/thumbnails share/applications/thumbnails.desktop
          share/metainfo/org.thumbnails.thumbnails.metainfo.xml
          share/icons/hicolor/scalable/apps/thumbnails.svg share/man/man1/thumbnails.1.gz
          share/doc/thumbnails/copyright share/doc/thumbnails/changelog.gz)
for n in "${sizes[@]}"; do expected+=("share/icons/hicolor/${n}x${n}/apps/thumbnails.png"); done
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "$f is not installed"; done
# Nothing else: a stray file (a test, a static library, a header) would ship in the package.
(cd "$root" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff "$work/expected" "$work/installed" >/dev/null || { fail "the tree differs from the expected one:"; diff "$work/expected" "$work/installed" || true; }
[ -x "$root/bin/thumbnails" ] || fail "bin/thumbnails is not executable"

# The installed program answers without the source tree and without a display.
"$root/bin/thumbnails" --version | grep -q '^thumbnails [0-9]' || fail "--version of the installed program"
(cd / && env -u DISPLAY "$root/bin/thumbnails" --help) | grep -q '^Usage: thumbnails' || fail "--help of the installed program"

for n in "${sizes[@]}"; do
  got=$(identify -format '%wx%h' "$root/share/icons/hicolor/${n}x${n}/apps/thumbnails.png")
  [ "$got" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $got"
done

desktop-file-validate "$root/share/applications/thumbnails.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$root/share/metainfo/org.thumbnails.thumbnails.metainfo.xml" ||
  fail "appstreamcli validate"
grep -q '^Exec=thumbnails %U$' "$root/share/applications/thumbnails.desktop" || fail "the entry's Exec line"
# groff's warnings (-ww) name any macro or escape the page gets wrong.
zcat "$root/share/man/man1/thumbnails.1.gz" | groff -man -ww -z 2>"$work/man.log" || fail "groff on the manual page"
[ ! -s "$work/man.log" ] || { fail "the manual page has warnings:"; cat "$work/man.log"; }
zcat "$root/share/man/man1/thumbnails.1.gz" | grep -q 'Ctrl+A' || fail "the manual page lists no keys"

# The package.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; exit 1; }
deb=$(ls "$work"/package/thumbnails_*.deb)
echo "== $(basename "$deb")"
dpkg-deb -I "$deb" | sed -n '/Package:/,$p'
dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }'
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the package does not depend on the toolkit's widgets"
[ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "the package's section"
# The package holds the same files as the tree.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' | sort >"$work/packaged"
diff "$work/expected" "$work/packaged" >/dev/null || { fail "the package's files differ from the tree:"; diff "$work/expected" "$work/packaged" || true; }
dpkg-deb -x "$deb" "$work/unpacked"
file "$work/unpacked/usr/bin/thumbnails" | grep -q ', stripped' || fail "the packaged program is not stripped"
for dir in "$build" "$source_dir"; do
  if grep -rlF "$dir" "$work/unpacked"; then fail "the package holds the build machine's path $dir"; fi
done

# Lintian: errors fail; warnings and notes are listed.
set +e
lintian --tag-display-limit 0 -I -E --pedantic "$deb" >"$work/lintian.log" 2>"$work/lintian.err"
status=$?
set -e
cat "$work/lintian.log"
# 1 is "tags found"; anything above is lintian failing to look at the package at all.
[ $status -le 1 ] || { cat "$work/lintian.err"; fail "lintian ended with status $status"; }
if grep -q '^E:' "$work/lintian.log"; then fail "lintian reports errors"; fi

if [ $failed -ne 0 ]; then echo "$failed check(s) failed"; exit 1; fi
echo "1 passed, 0 failed"
