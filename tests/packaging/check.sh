#!/usr/bin/env bash
# The packages as a user gets them: the .deb checked by Debian's tools and
# its program run from an unpacked root the way the build's is tested, the
# tarball unpacked and its menu entry installed for one user.
#
#   tests/packaging/check.sh BUILD_DIR     (after cpack in BUILD_DIR)
set -euo pipefail

BUILD=$(cd "$1" && pwd)
ID=cz.quelmar2.Quelmar2cz
DEB=$(ls "$BUILD"/packages/*.deb)
TGZ=$(ls "$BUILD"/packages/*.tar.gz)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "packages: FAILED: $*" >&2
  exit 1
}

echo "-- desktop-file-validate, appstreamcli"
# A hint counts too: two main categories put the entry twice in some menus.
desktop-file-validate "$BUILD/packaging/$ID.desktop" >"$WORK/desktop" 2>&1 || fail "the menu entry: $(cat "$WORK/desktop")"
[ ! -s "$WORK/desktop" ] || fail "the menu entry: $(cat "$WORK/desktop")"
appstreamcli validate --no-net "$BUILD/packaging/$ID.metainfo.xml" || fail "the metainfo"

echo "-- lintian, every tag down to the pedantic and experimental ones"
lintian -EvIL +pedantic --tag-display-limit 0 "$DEB" >"$WORK/lintian" 2>&1 || true
cat "$WORK/lintian"
! grep -q "^[EWIPX]: " "$WORK/lintian" || fail "lintian reports tags"

echo "-- the .deb's files"
dpkg-deb -c "$DEB" | awk '{print $NF}' >"$WORK/files"
for path in ./usr/bin/Quelmar2cz ./usr/share/applications/$ID.desktop \
  ./usr/share/metainfo/$ID.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$ID.svg \
  ./usr/share/icons/hicolor/48x48/apps/$ID.png ./usr/share/icons/hicolor/128x128/apps/$ID.png \
  ./usr/share/icons/hicolor/256x256/apps/$ID.png ./usr/share/doc/quelmar2cz/copyright \
  ./usr/share/man/man1/Quelmar2cz.1.gz; do
  grep -qx "$path" "$WORK/files" || fail "the .deb lacks $path"
done
dpkg-deb -f "$DEB" Depends | grep -q libqt6widgets6 || fail "the .deb does not depend on Qt"
# Only what dpkg-shlibdeps finds the program linked with: libraries.
others=$(dpkg-deb -f "$DEB" Depends | tr ',' '\n' | sed 's/^ *//' | grep -v '^lib' || true)
[ -z "$others" ] || fail "the .deb depends on more than the libraries the program links: $others"

echo "-- both archives: members in the order of their names, root as owner"
# With the separator below every other character, a sorted listing is the
# order in which each folder's names are sorted, folders before their files.
sorted() { tr '/' '\001' | LC_ALL=C sort -c 2>/dev/null; }
dpkg-deb --fsys-tarfile "$DEB" | tar -t | sorted || fail "the .deb's members are not sorted"
tar -tzf "$TGZ" | sorted || fail "the tarball's members are not sorted"
owners=$( (dpkg-deb --fsys-tarfile "$DEB" | tar -tv --numeric-owner && tar -tvzf "$TGZ" --numeric-owner) |
  awk '{print $2}' | sort -u)
[ "$owners" = "0/0" ] || fail "archive members owned by $(echo $owners)"

echo "-- the .deb's program, unpacked, through the command-line tests"
dpkg -x "$DEB" "$WORK/root"
Q2_PROGRAM="$WORK/root/usr/bin/Quelmar2cz" "$BUILD/tests/cli/ProgramTests" --gtest_brief=1

echo "-- the tarball, unpacked anywhere, and its menu entry"
mkdir -p "$WORK/unpacked here"
tar -xzf "$TGZ" -C "$WORK/unpacked here"
PROGRAM=$(ls "$WORK/unpacked here"/*/bin/Quelmar2cz)
"$PROGRAM" --version | grep -q '^Quelmar2cz ' || fail "the tarball's program does not run"
XDG_DATA_HOME="$WORK/data" "$PROGRAM" --install-desktop-entry
ENTRY="$WORK/data/applications/$ID.desktop"
desktop-file-validate "$ENTRY" || fail "the installed menu entry"
grep -qxF "Exec=\"$PROGRAM\"" "$ENTRY" || fail "the menu entry does not start $PROGRAM: $(grep ^Exec "$ENTRY")"
for size in 48x48 128x128 256x256; do
  cmp "$WORK/data/icons/hicolor/$size/apps/$ID.png" "$WORK/root/usr/share/icons/hicolor/$size/apps/$ID.png" ||
    fail "the $size icon"
done
[ -f "$WORK/data/icons/hicolor/scalable/apps/$ID.svg" ] || fail "the scalable icon"
# The menu entry starts the program: the same line, as the desktop runs it.
EXEC=$(sed -n 's/^Exec=//p' "$ENTRY")
eval "$EXEC --version" | grep -q '^Quelmar2cz ' || fail "the menu entry's Exec line"
echo "packages: OK"
