#!/usr/bin/env bash
# The portable tarball on a system with nothing of its own beneath it: a
# minimal Debian 12 root (debootstrap --variant=minbase: no Qt, no X, no
# fonts), made once from this machine's own mirror and kept in the build
# folder, copied afresh for each run. In the copy a player (a user with a
# home, /proc and /tmp, as every desktop has them) unpacks the tarball and
# starts it: --version, --status, --install and --restore on a throwaway game
# installation, and the window offscreen, on an X display and on a Wayland
# compositor to its first idle moment.
#
#   tests/packaging/minimal-root.sh BUILD_DIR     (after packaging/bundle.sh)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(cd "${1:?usage: minimal-root.sh BUILD_DIR}" && pwd)
source "$ROOT/tests/support/tools.sh"
source "$ROOT/tools/virtual-display.sh"
require_tools debootstrap gpgv chroot unshare setpriv tar xvfb-run Xvfb xauth weston timeout
require_root

# The X display for the xcb platform; the root shares this machine's network,
# so the server's abstract socket reaches into it.
if [ -z "${Q2_ROOT_ON_DISPLAY:-}" ]; then
  Q2_ROOT_ON_DISPLAY=1 on_virtual_display "$0" "$BUILD"
  exit
fi

TGZ=$(ls "$BUILD"/packages/*.tar.gz)
NAME=$(basename "$TGZ" .tar.gz)
CACHE="$BUILD/minimal-root"
BASE="$CACHE/debian-12"
PLAYER=/home/player
started=$SECONDS

fail() {
  echo "minimal-root: FAILED: $*" >&2
  exit 1
}

mkdir -p "$CACHE"
if [ ! -d "$BASE" ]; then
  mirror=$(bash "$ROOT/tests/packaging/debian-mirror.sh")
  echo "-- debootstrap --variant=minbase bookworm from $mirror"
  rm -rf "$BASE.partial"
  # In a mount namespace of its own: what it mounts in the root (/proc, and
  # the machine's devices in a container) goes with it, even when it is
  # killed, so removing a partial root never reaches the machine's own.
  unshare --mount debootstrap --variant=minbase bookworm "$BASE.partial" "$mirror" \
    >"$CACHE/debootstrap.log" 2>&1 || fail "debootstrap, see $CACHE/debootstrap.log"
  chroot "$BASE.partial" useradd --create-home --uid 1000 --shell /bin/sh player
  # Only a finished root is kept.
  mv "$BASE.partial" "$BASE"
  echo "-- the root took $((SECONDS - started)) s"
fi

WORK=$(mktemp -d "$CACHE/run.XXXXXX")
COMPOSITOR=""
cleanup() {
  [ -n "$COMPOSITOR" ] && kill "$COMPOSITOR" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
# The compositor runs as the player outside the root, and reaches into it.
chmod 711 "$WORK"
R="$WORK/root"
cp -a "$BASE" "$R"
# What a desktop session has beside the home.
install -d -m 700 -o 1000 -g 1000 "$R/run/user/1000"

# As the player, in a process tree of its own with /proc mounted for it
# (the loader finds $ORIGIN there, the in-use check the open files), ended
# with the namespace.
in_root() { # [VAR=value...] command...
  unshare --pid --fork --mount-proc="$R/proc" chroot --userspec=1000:1000 "$R" env -i HOME=$PLAYER \
    USER=player LOGNAME=player PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
    XDG_RUNTIME_DIR=/run/user/1000 "$@"
}

cp "$TGZ" "$R$PLAYER/"
chown 1000:1000 "$R$PLAYER/$NAME.tar.gz"
in_root tar -xzf "$PLAYER/$NAME.tar.gz" -C "$PLAYER"
BUNDLE="$PLAYER/$NAME"
PROGRAM="$BUNDLE/bin/Quelmar2cz"

echo "-- every file of the bundle loads from the bundle or the root's base"
system=$(grep -v '^#' "$ROOT/packaging/system-libraries")
has=$(chroot "$R" ldconfig -p | awk '/=>/ {print $1}' | sort -u)
for soname in $system; do
  grep -qxF "$soname" <<<"$has" || fail "packaging/system-libraries names $soname, which the minimal root lacks"
done
for soname in $(ls "$R$BUNDLE/lib"); do
  ! grep -qxF "$soname" <<<"$has" || fail "the bundle carries $soname, which the minimal root has"
done
for file in "$PROGRAM" $(cd "$R" && find ".$BUNDLE/lib" ".$BUNDLE/plugins" -name '*.so*' | sed 's/^\.//' | sort); do
  in_root /lib64/ld-linux-x86-64.so.2 --list "$file" >"$WORK/list" 2>&1 || fail "$file does not load: $(cat "$WORK/list")"
  ! grep -q "not found" "$WORK/list" || fail "$file: $(grep "not found" "$WORK/list")"
  while read -r soname arrow path _; do
    [ "$arrow" = "=>" ] || continue
    case $path in
    "$BUNDLE"/*) ;;
    *) grep -qxF "$soname" <<<"$system" || fail "$file takes $soname from the root ($path), not from the bundle" ;;
    esac
  done <"$WORK/list"
done

echo "-- --version"
in_root "$PROGRAM" --version | tee "$WORK/out"
grep -q '^Quelmar2cz [0-9]' "$WORK/out" || fail "--version"

echo "-- --status, --install, --restore on a game installation"
bash "$ROOT/tools/make-demo-prefix.sh" "$R$PLAYER/prefix"
chown -R 1000:1000 "$R$PLAYER/prefix"
GAME="$R$PLAYER/prefix/drive_c/Hry/Quelmar 2/data/game"
cp -a "$GAME" "$WORK/english"
NAMES=(Qm2.dei Qm2.dem Qm2.min Qm2.msg game.dlg)

action() { # expected exit status, then the program's arguments
  local expected=$1 code=0
  shift
  in_root WINEPREFIX=$PLAYER/prefix "$PROGRAM" "$@" >"$WORK/out" 2>&1 || code=$?
  sed 's/^/   /' "$WORK/out"
  [ $code -eq "$expected" ] || fail "$* ended with $code, not $expected"
}
action 0 --status
grep -q "Status: Inst:EN Back:No" "$WORK/out" || fail "--status does not find the English files"
action 0 --install
grep -qx "CS instalována" "$WORK/out" || fail "--install did not reach its success text"
for name in "${NAMES[@]}"; do
  cmp -s "$WORK/english/$name" "$GAME/Orig_en/$name" || fail "the backup of $name is not the English file"
  ! cmp -s "$WORK/english/$name" "$GAME/$name" || fail "$name is still the English file after --install"
done
action 0 --status
grep -q "Status: Inst:CS Back:OK" "$WORK/out" || fail "--status after --install"
action 0 --restore
for name in "${NAMES[@]}"; do
  cmp -s "$WORK/english/$name" "$GAME/$name" || fail "$name is not the English file after --restore"
done
[ -s "$R$PLAYER/.local/state/Quelmar2cz/install.log" ] || fail "no log in the player's home"

# The window to its first idle moment after the first paint, with the
# plugins it must have loaded from the bundle on the way. What Qt says (the
# root has no fonts) is shown, less its word on each plugin.
window() { # platform, the plugins (folder/file under plugins/), then VAR=value...
  local platform=$1 plugins=$2 plugin code=0
  shift 2
  in_root QT_QPA_PLATFORM="$platform" QT_LOGGING_RULES=qt.core.library.debug=true QUELMAR2CZ_QUIT_WHEN_IDLE=1 \
    WINEPREFIX=$PLAYER/prefix "$@" timeout 60 "$PROGRAM" >"$WORK/out" 2>&1 || code=$?
  grep -v '^qt\.core\.library' "$WORK/out" | sed 's/^/   /' || true
  [ $code -eq 0 ] || fail "the window on $platform ended with $code: $(cat "$WORK/out")"
  for plugin in $plugins; do
    grep -qF "\"$BUNDLE/plugins/$plugin\" loaded library" "$WORK/out" ||
      fail "the window on $platform did not load $plugin from the bundle"
  done
}
echo "-- the window, offscreen"
window offscreen platforms/libqoffscreen.so
echo "-- the window on an X display"
cp "$XAUTHORITY" "$R$PLAYER/.Xauthority"
chown 1000:1000 "$R$PLAYER/.Xauthority"
window xcb "platforms/libqxcb.so platforminputcontexts/libcomposeplatforminputcontextplugin.so" \
  DISPLAY="$DISPLAY" XAUTHORITY=$PLAYER/.Xauthority
echo "-- the window on a Wayland compositor"
# Its socket lies in the player's runtime folder inside the root.
setpriv --reuid=1000 --regid=1000 --clear-groups env -i XDG_RUNTIME_DIR="$R/run/user/1000" HOME=/nonexistent \
  weston --backend=headless-backend.so --socket=wayland-q2 --idle-time=0 --no-config >"$WORK/weston.log" 2>&1 &
COMPOSITOR=$!
for _ in $(seq 100); do
  [ -S "$R/run/user/1000/wayland-q2" ] && break
  kill -0 "$COMPOSITOR" 2>/dev/null || fail "weston ended: $(cat "$WORK/weston.log")"
  sleep 0.1
done
window wayland "platforms/libqwayland-generic.so wayland-shell-integration/libxdg-shell.so
  wayland-graphics-integration-client/libqt-plugin-wayland-egl.so" \
  WAYLAND_DISPLAY=wayland-q2

echo "minimal-root: OK ($((SECONDS - started)) s)"
