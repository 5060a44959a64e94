#!/usr/bin/env bash
# The packages as a user gets them: the .deb checked by Debian's tools and
# its program run from an unpacked root the way the build's is tested, the
# tarball built twice to the same bytes, its bundle read (run paths, qt.conf,
# licences, the glibc the README names), unpacked and its menu entry
# installed for one user.
#
#   tests/packaging/check.sh BUILD_DIR     (after cpack in BUILD_DIR)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(cd "$1" && pwd)
ID=cz.quelmar2.Quelmar2cz
DEB=$(ls "$BUILD"/packages/*.deb)
TGZ=$(ls "$BUILD"/packages/*.tar.gz)
source "$BUILD/packaging/bundle.env"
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
for path in ./usr/bin/Quelmar2cz ./usr/$WINDOW_DIR/Quelmar2cz-window.so ./usr/share/applications/$ID.desktop \
  ./usr/share/metainfo/$ID.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$ID.svg \
  ./usr/share/icons/hicolor/48x48/apps/$ID.png ./usr/share/icons/hicolor/128x128/apps/$ID.png \
  ./usr/share/icons/hicolor/256x256/apps/$ID.png ./usr/share/doc/quelmar2cz/copyright \
  ./usr/share/doc/quelmar2cz/LiberationSerif.copyright \
  ./usr/share/man/man1/Quelmar2cz.1.gz; do
  grep -qx "$path" "$WORK/files" || fail "the .deb lacks $path"
done
dpkg-deb -f "$DEB" Depends | grep -q libqt6widgets6 || fail "the .deb does not depend on Qt"
# The typeface is inside the program: no font package is needed.
! dpkg-deb -f "$DEB" Depends | grep -q fonts- || fail "the .deb depends on a font package: $(dpkg-deb -f "$DEB" Depends)"
# Only what dpkg-shlibdeps finds the program linked with: libraries.
others=$(dpkg-deb -f "$DEB" Depends | tr ',' '\n' | sed 's/^ *//' | grep -v '^lib' || true)
[ -z "$others" ] || fail "the .deb depends on more than the libraries the program links: $others"

# Each folder's members (paths on standard input) in the byte order of their
# names, whatever order the disk listed them in.
sorted_by_name() {
  LC_ALL=C awk '{
    path = $0; sub(/\/$/, "", path)
    parent = path; if (!sub(/\/[^\/]*$/, "", parent)) parent = ""
    name = substr(path, length(parent) + 1)
    if ((parent in last) && last[parent] >= name) { print "packages: FAILED: " $0 " comes after " last[parent] > "/dev/stderr"; bad = 1 }
    last[parent] = name
  } END { exit bad }'
}

echo "-- the .deb's members sorted by name, of owner 0/0"
dpkg-deb --fsys-tarfile "$DEB" | tar -t | sorted_by_name || fail "the .deb's members are not sorted by name"
owners=$(dpkg-deb --fsys-tarfile "$DEB" | tar -tv --numeric-owner | awk '{print $2}' | sort -u)
[ "$owners" = "0/0" ] || fail "the .deb's members are owned by $(echo $owners)"

echo "-- the .deb's program, unpacked, through the command-line tests"
dpkg -x "$DEB" "$WORK/root"
Q2_PROGRAM="$WORK/root/usr/bin/Quelmar2cz" "$BUILD/tests/cli/ProgramTests" --gtest_brief=1

echo "-- the tarball: the same bytes from a second build, members of owner 0 at the commit's time"
cp "$TGZ" "$WORK/first.tar.gz"
# The second by another user (1000 in a namespace of its own) under another umask.
unshare --user --map-user=1000 --map-group=1000 bash -c 'umask 077 && bash "$0" "$1" >/dev/null' \
  "$ROOT/packaging/bundle.sh" "$BUILD"
cmp "$WORK/first.tar.gz" "$TGZ" || fail "two builds of the tarball differ"
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct)}
stamp=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')
# Without names beside the numbers: tar shows 0/0 only where it stored no user name.
TZ=UTC tar -tvzf "$TGZ" >"$WORK/members"
others=$(grep -v "^[^ ]* 0/0 .* $stamp " "$WORK/members" || true)
[ -z "$others" ] || fail "members not of owner 0/0 or not at $stamp: $others"
tar -tzf "$TGZ" | sorted_by_name || fail "the tarball's members are not sorted by name"

echo "-- the tarball's bundle"
mkdir -p "$WORK/unpacked here"
tar -xzf "$TGZ" -C "$WORK/unpacked here"
TOP=$(ls -d "$WORK/unpacked here"/*/)
PROGRAM="${TOP}bin/Quelmar2cz"
grep -qx "Plugins = plugins" "${TOP}bin/qt.conf" || fail "qt.conf does not point Qt at the bundled plugins"
[ -f "${TOP}plugins/platforms/libqxcb.so" ] && [ -f "${TOP}plugins/platforms/libqwayland-generic.so" ] &&
  [ -f "${TOP}plugins/platforms/libqoffscreen.so" ] || fail "a platform plugin is missing"
# Each file finds the libraries from where it lies, never from this machine's folders.
elves=("$PROGRAM" "${TOP}$WINDOW_DIR/Quelmar2cz-window.so" "${TOP}"lib/*.so* "${TOP}"plugins/*/*.so)
for file in "${elves[@]}"; do
  runpath=$(objdump -p "$file" | awk '$1 == "RUNPATH" {print $2}')
  case ${file#"$TOP"} in
  bin/*) want='$ORIGIN/../lib' ;;
  "$WINDOW_DIR"/*) want="\$ORIGIN/$(sed 's|[^/][^/]*|..|g' <<<"${WINDOW_DIR#lib/}")" ;;
  lib/*) want='$ORIGIN' ;;
  *) want='$ORIGIN/../../lib' ;;
  esac
  [ "$runpath" = "$want" ] || fail "${file#"$TOP"} has the run path \"$runpath\", not $want"
done
# The program loads its window's library without binding at once all that
# the library brings: the library itself binds at once, so one that does
# not fit the Qt beside it says so as it loads.
for file in "$WORK/root/usr/$WINDOW_DIR/Quelmar2cz-window.so" "${TOP}$WINDOW_DIR/Quelmar2cz-window.so"; do
  readelf -d "$file" | grep -q '(FLAGS).*BIND_NOW' || fail "${file#"$WORK/"} is not bound at once as it loads"
done
LIBRARIES="${TOP}share/doc/quelmar2cz/LIBRARIES"
arch=$(dpkg --print-architecture)
for file in "${TOP}"lib/*.so*; do
  soname=$(basename "$file")
  ! grep -qxF "$soname" "$ROOT/packaging/system-libraries" || fail "the bundle carries $soname, which the system provides"
  read -r package version < <(awk -v soname="$soname" '$1 == soname {print $2, $3}' "$LIBRARIES") ||
    fail "$LIBRARIES does not name $soname"
  # The package of this machine's architecture that holds a library of that name, in its version.
  dpkg-query -L "$package:$arch" | grep -q "/$soname\$" || fail "$package:$arch holds no $soname"
  [ "$version" = "$(dpkg-query -W -f '${Version}' "$package:$arch")" ] ||
    fail "$LIBRARIES gives $package the version $version"
  [ -s "${TOP}share/doc/$package/copyright" ] || fail "no licence of $package, which $soname comes from"
done
for licence in quelmar2cz/copyright libqt6core6/copyright common-licenses/LGPL-3 common-licenses/GPL-3; do
  [ -s "${TOP}share/doc/$licence" ] || fail "the tarball lacks share/doc/$licence"
done
[ -f "${TOP}README.md" ] || fail "the tarball lacks the README"
[ -f "${TOP}share/doc/quelmar2cz/LiberationSerif.copyright" ] || fail "the tarball lacks the typeface's licence"
# The glibc and C++ runtime the README names are the newest any file of the bundle asks for.
for file in "${elves[@]}"; do objdump -T "$file"; done >"$WORK/symbols"
# A run from the command line loads nothing the system does not have: the
# window's library alone brings Qt.
extra=$(objdump -p "$PROGRAM" | awk '$1 == "NEEDED" {print $2}' |
  grep -vxF -f <(grep -v '^#' "$ROOT/packaging/system-libraries") || true)
[ -z "$extra" ] || fail "the program itself needs $(echo $extra), which a command-line run would load"
newest() { grep -oE "$1[0-9.]*[0-9]" "$WORK/symbols" | sort -uV | tail -n 1; }
glibc=$(newest GLIBC_2.)
grep -q "glibc ${glibc#GLIBC_} or later" "$ROOT/README.md" || fail "the bundle needs $glibc, which README.md does not say"
glibcxx=$(newest GLIBCXX_3.)
grep -q "$glibcxx\b" "$ROOT/README.md" || fail "the bundle needs $glibcxx, which README.md does not say"

echo "-- the tarball, unpacked anywhere, and its menu entry"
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

echo "-- the tarball's window on a Wayland compositor that draws no frames, with this machine's EGL"
# Qt draws the frame itself there, and only with the EGL buffer integration.
mkdir -m 700 "$WORK/runtime"
XDG_RUNTIME_DIR="$WORK/runtime" weston --backend=headless-backend.so --socket=wayland-q2 --idle-time=0 \
  --no-config >"$WORK/weston.log" 2>&1 &
COMPOSITOR=$!
trap 'kill $COMPOSITOR 2>/dev/null || true; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do
  [ -S "$WORK/runtime/wayland-q2" ] && break
  kill -0 $COMPOSITOR 2>/dev/null || fail "weston ended: $(cat "$WORK/weston.log")"
  sleep 0.1
done
env -i HOME="$WORK" XDG_RUNTIME_DIR="$WORK/runtime" WAYLAND_DISPLAY=wayland-q2 QT_QPA_PLATFORM=wayland \
  QT_LOGGING_RULES=qt.core.library.debug=true QUELMAR2CZ_QUIT_WHEN_IDLE=1 XDG_STATE_HOME="$WORK/state" \
  WINEPREFIX="$WORK/no-prefix" timeout 60 "$PROGRAM" >"$WORK/window" 2>&1 || fail "the window on Wayland: $(cat "$WORK/window")"
grep -qF "\"${TOP}plugins/wayland-decoration-client/libbradient.so\" loaded library" "$WORK/window" ||
  fail "the window on Wayland has no frame: $(cat "$WORK/window")"
echo "packages: OK"
