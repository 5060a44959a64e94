#!/usr/bin/env bash
# The portable tarball: the program as `cmake --install` lays it out, with
# the Qt libraries and plugins it loads and every library of theirs that a
# minimal system lacks (all but packaging/system-libraries), found through
# run paths relative to each file, a qt.conf that points Qt at the bundled
# plugins, and the licence of every package a file was taken from.
#
#   packaging/bundle.sh BUILD_DIR     (leaves BUILD_DIR/packages/NAME.tar.gz)
#
# Members sorted, owner and group 0, every time SOURCE_DATE_EPOCH (else the
# last commit's time): two builds of one commit give the same bytes.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(cd "${1:?usage: bundle.sh BUILD_DIR}" && pwd)
source "$BUILD/packaging/bundle.env"
source "$ROOT/tools/owners-of.sh"
export LC_ALL=C

# Raster widgets need no OpenGL integration on X11. The Wayland window needs
# a shell and, where the compositor draws no frame (GNOME), a decoration of
# its own, which Qt draws only with the EGL buffer integration at hand.
# Compose keeps dead keys working.
PLUGINS=(
  platforms/libqxcb.so
  platforms/libqwayland-generic.so
  platforms/libqoffscreen.so
  wayland-shell-integration/libxdg-shell.so
  wayland-graphics-integration-client/libqt-plugin-wayland-egl.so
  wayland-decoration-client/libbradient.so
  platforminputcontexts/libcomposeplatforminputcontextplugin.so
)

fail() {
  echo "bundle: $*" >&2
  exit 1
}

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct 2>/dev/null || true)}
[ -n "$epoch" ] || fail "neither SOURCE_DATE_EPOCH nor a git checkout gives the time of the files"

stage="$BUILD/bundle"
top="$stage/$BUNDLE_NAME"
rm -rf "$stage"
mkdir -p "$stage"
cmake --install "$BUILD" --prefix "$top" --strip >/dev/null

exe="$top/bin/$EXE_NAME"
system=$(grep -v '^#' "$ROOT/packaging/system-libraries")
declare -A bundled=()  # soname -> the file it was copied from
declare -A packages=() # package -> its version

# What the program and the plugins load, less what the system has.
add_libraries() { # elf
  local soname arrow path
  while read -r soname arrow path _; do
    [ "$arrow" = "=>" ] || continue
    [ "$path" != "not" ] || fail "$1 needs $soname, which this machine lacks"
    grep -qxF "$soname" <<<"$system" && continue
    bundled[$soname]=$path
  done < <(ldd "$1")
}

mkdir -p "$top/lib"
window="$top/$WINDOW_DIR/Quelmar2cz-window.so"
[ -f "$window" ] || fail "the install left no $window"
# The program itself needs the system's C library alone; its window's
# library loads Qt.
add_libraries "$exe"
add_libraries "$window"
patchelf --set-rpath '$ORIGIN/../lib' "$exe"
# From its folder under lib/ up to lib/.
patchelf --set-rpath "\$ORIGIN/$(sed 's|[^/][^/]*|..|g' <<<"${WINDOW_DIR#lib/}")" "$window"
for plugin in "${PLUGINS[@]}"; do
  [ -f "$QT_PLUGINS/$plugin" ] || fail "the Qt plugin $QT_PLUGINS/$plugin is not installed"
  mkdir -p "$top/plugins/$(dirname "$plugin")"
  cp "$QT_PLUGINS/$plugin" "$top/plugins/$plugin"
  # Each file finds the bundled libraries from where it lies.
  patchelf --set-rpath '$ORIGIN/../../lib' "$top/plugins/$plugin"
  add_libraries "$top/plugins/$plugin"
done

# This machine's own architecture: a library's package may be installed for
# another one too (i386 for Wine), in a version of its own.
arch=$(dpkg --print-architecture)
manifest="$top/share/doc/$BUNDLE_DOC/LIBRARIES"
{
  echo "# The libraries in lib/: soname, the Debian package it comes from, its version."
  for soname in $(printf '%s\n' "${!bundled[@]}" | sort); do
    from=${bundled[$soname]}
    cp -L "$from" "$top/lib/$soname"
    chmod 644 "$top/lib/$soname"
    patchelf --set-rpath '$ORIGIN' "$top/lib/$soname"
    package=$(owners_of "$from" | head -n 1) || fail "$from belongs to no Debian package"
    packages[$package]=$(dpkg-query -W -f '${Version}' "$package:$arch")
    echo "$soname $package ${packages[$package]}"
  done
} >"$manifest"

# The licences: each package's copyright file, and the full texts they name.
for package in "${!packages[@]}"; do
  copyright="/usr/share/doc/$package/copyright"
  [ -f "$copyright" ] || fail "$package has no $copyright"
  mkdir -p "$top/share/doc/$package"
  cp "$copyright" "$top/share/doc/$package/copyright"
done
mkdir -p "$top/share/doc/common-licenses"
for name in $(cat "$top"/share/doc/*/copyright |
  grep -oE '/usr/share/common-licenses/[A-Za-z0-9+_-]+(\.[0-9]+)*' | sed 's|.*/||' | sort -u); do
  if [ -f "/usr/share/common-licenses/$name" ]; then
    cp "/usr/share/common-licenses/$name" "$top/share/doc/common-licenses/"
  fi
done

# Qt reads qt.conf beside the binary; the prefix is taken from the binary's folder.
printf '[Paths]\nPrefix = ..\nPlugins = plugins\n' >"$top/bin/qt.conf"
cp "$ROOT/README.md" "$top/README.md"

mkdir -p "$BUILD/packages"
out="$BUILD/packages/$BUNDLE_NAME.tar.gz"
tar --sort=name --format=gnu --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
  --mode='u+rwX,go+rX,go-w' -C "$stage" -cf - "$BUNDLE_NAME" | gzip -n >"$out.tmp"
mv "$out.tmp" "$out"
echo "$out"
