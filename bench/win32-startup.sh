#!/usr/bin/env bash
# The Windows program's start-up under Wine on a virtual X display, from the
# start of `wine` to the first moment its message loop has nothing left to
# do, against a bare Win32 window of the same size holding one label
# (BareWin32Window.cpp), in the same run: alternating runs, medians. A
# second baseline, the same window holding the installer's kinds and numbers
# of common controls in the visual style and nothing else
# (ControlsWin32Window), tells what Wine takes to show those controls from
# what the program itself adds.
#
#   bench/win32-startup.sh BUILD_DIR [RUNS]
#
# BUILD_DIR holds app/Quelmar2cz.exe, bench/BareWin32Window.exe and
# bench/ControlsWin32Window.exe (./dev bench builds them). A throwaway prefix
# holds the game key and a game folder with files of the English sizes, so
# the window shows Inst:EN.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(cd "$1" && pwd)
RUNS=${2:-15}
source "$ROOT/tests/support/tools.sh"
require_tools xvfb-run Xvfb wine wineboot wineserver

if [ -z "${Q2_BENCH_ON_DISPLAY:-}" ]; then
  exec env Q2_BENCH_ON_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$BUILD" "$RUNS"
fi

PROGRAM="$BUILD/app/Quelmar2cz.exe"
BARE="$BUILD/bench/BareWin32Window.exe"
CONTROLS="$BUILD/bench/ControlsWin32Window.exe"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
WORK=$(mktemp -d)
export WINEPREFIX="$WORK/prefix"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT

wineboot -i 2>/dev/null
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /d 'Liberation Serif' /f >/dev/null
wine reg add 'HKLM\SOFTWARE\Faltrix\Quelmare2DVD_EN\1.0' /v Path /d 'C:\Hry\Quelmar 2' /f /reg:32 >/dev/null
DATA="$WINEPREFIX/drive_c/Hry/Quelmar 2/data/game"
mkdir -p "$DATA"
sizes=(2563 82944 14572 10161 59603)
names=(Qm2.dei Qm2.dem Qm2.min Qm2.msg game.dlg)
for k in 0 1 2 3 4; do head -c "${sizes[$k]}" /dev/zero >"$DATA/${names[$k]}"; done
wineserver -w
# One server for every run, as a desktop session has.
wineserver -p

# Milliseconds from the start of wine to the program's end at its first idle moment.
run() {
  local start end
  start=$(date +%s%N)
  QUELMAR2CZ_QUIT_WHEN_IDLE=1 wine "$1" || {
    echo "win32-startup: $1 did not reach its first idle moment" >&2
    exit 1
  }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

run "$PROGRAM" >/dev/null # warm the caches for all three
run "$BARE" >/dev/null
run "$CONTROLS" >/dev/null
program=() bare=() controls=()
for _ in $(seq "$RUNS"); do
  program+=("$(run "$PROGRAM")")
  bare+=("$(run "$BARE")")
  controls+=("$(run "$CONTROLS")")
done
p=$(printf '%s\n' "${program[@]}" | median)
b=$(printf '%s\n' "${bare[@]}" | median)
c=$(printf '%s\n' "${controls[@]}" | median)
echo "== Windows start-up under Wine, $RUNS runs each"
echo "start-up $p ms, bare Win32 window $b ms: $(ratio "$p" "$b")"
echo "the same controls alone $c ms ($(ratio "$c" "$b") of the bare window): start-up $(ratio "$p" "$c") of it"
