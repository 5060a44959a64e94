#!/usr/bin/env bash
# The real program's window on a virtual X display, drawn with the system's
# fonts and again with fontconfig finding only the fonts that each given
# configuration names, at 96, 120 and 144 dpi: every picture is the
# system's, pixel for pixel (ImageMagick's count of differing pixels is 0).
#
#   tests/gui/font-pixels.sh PROGRAM FONTCONFIG_FILE...
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
PROGRAM=$(realpath -e "${1:?usage: font-pixels.sh PROGRAM FONTCONFIG_FILE...}")
shift
# fontconfig takes a file it cannot find for none and reads the system's:
# each must be there, named from the root.
CONFIGS=()
for config in "$@"; do
  CONFIGS+=("$(realpath -e "$config")")
done
source "$ROOT/tests/support/tools.sh"
source "$ROOT/tools/virtual-display.sh"
require_tools xvfb-run Xvfb xdotool import compare

if [ -z "${Q2_PIXELS_ON_DISPLAY:-}" ]; then
  Q2_PIXELS_ON_DISPLAY=1 on_virtual_display "$0" "$PROGRAM" "${CONFIGS[@]}"
  exit
fi

CAPTION="Quelmar 2 : Vestorina  DVD_EN ver.1.0"
WORK=$(mktemp -d)
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "font-pixels: FAILED: $*" >&2
  exit 1
}

# No game anywhere: an empty prefix, the log in the work folder.
mkdir -p "$WORK/prefix" "$WORK/state"

# The window, shown and settled, as a picture: shot until two shots agree.
shoot() { # picture, dpi, fontconfig file or "" for the system's
  local picture=$1 dpi=$2 config=$3 window="" shot
  env -u WAYLAND_DISPLAY ${config:+FONTCONFIG_FILE="$config"} QT_QPA_PLATFORM=xcb QT_FONT_DPI="$dpi" \
    WINEPREFIX="$WORK/prefix" XDG_STATE_HOME="$WORK/state" LC_ALL=C.UTF-8 \
    "$PROGRAM" >"$WORK/output" 2>&1 &
  APP_PID=$!
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name "^$CAPTION\$" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before its window showed: $(cat "$WORK/output")"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window captioned \"$CAPTION\" appeared at $dpi dpi"
  for shot in $(seq 20); do
    sleep 0.3
    import -window "$window" "$WORK/shot-$shot.png"
    [ "$shot" -gt 1 ] && cmp -s "$WORK/shot-$shot.png" "$WORK/shot-$((shot - 1)).png" && break
  done
  mv "$WORK/shot-$shot.png" "$picture"
  rm -f "$WORK"/shot-*.png
  kill "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=""
}

failed=0
for dpi in 96 120 144; do
  shoot "$WORK/system-$dpi.png" "$dpi" ""
  for config in "${CONFIGS[@]}"; do
    name=$(basename "$config" .conf)
    shoot "$WORK/$name-$dpi.png" "$dpi" "$config"
    # compare prints the count on stderr and exits 1 when pictures differ.
    differing=$(compare -metric AE "$WORK/system-$dpi.png" "$WORK/$name-$dpi.png" null: 2>&1 || true)
    echo "font-pixels: $dpi dpi, $name against the system's fonts: $differing pixels differ"
    [ "$differing" = 0 ] || failed=1
  done
done
[ $failed -eq 0 ] || fail "the window is not drawn alike with every set of fonts"
echo "font-pixels: the same window with every set of fonts at 96, 120 and 144 dpi"
