#!/usr/bin/env bash
# The Windows program as a user meets it: started under Wine on a virtual X
# display against a throwaway game installation, it is clicked through
# Install and Restore while the files are checked, and a screenshot is saved.
#
#   tests/win32/smoke.sh [BUILD_DIR]      (default build-win64)
#
# Needs wine, xvfb-run and ImageMagick's import. WINEPREFIX, when set, is
# used as it is (./dev test passes the one its Wine tests ran in); otherwise
# a fresh one is made and removed.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build-win64}" && pwd)
source "$ROOT/tests/support/tools.sh"
require_tools xvfb-run Xvfb wine wineboot wineserver import

if [ -z "${Q2_SMOKE_ON_DISPLAY:-}" ]; then
  exec env Q2_SMOKE_ON_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$BUILD"
fi

EXE="$BUILD/app/Quelmar2cz.exe"
DRIVER="$BUILD/tests/win32/SmokeDriver.exe"
OUT="$BUILD/test-output"
CAPTION="Quelmar 2 : Vestorina  DVD_EN ver.1.0"
ENGLISH=(2563 82944 14572 10161 59603)
CZECH=(2274 75790 12536 9691 54521)
NAMES=(Qm2.dei Qm2.dem Qm2.min Qm2.msg game.dlg)

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
WORK=$(mktemp -d)
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$WORK/prefix"
fi
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "smoke: FAILED: $*" >&2
  exit 1
}

drive() { wine "$DRIVER" "$1" "$CAPTION" "${@:2}" || fail "$1 ${*:2}"; }

# The sizes of the five files in one folder, in their order.
sizes_in() {
  local folder=$1 name out=()
  for name in "${NAMES[@]}"; do
    if [ -f "$folder/$name" ]; then out+=("$(stat -c %s "$folder/$name")"); else out+=(-); fi
  done
  echo "${out[*]}"
}

expect_sizes() { # folder, expected sizes...
  local got
  got=$(sizes_in "$1")
  [ "$got" = "${*:2}" ] || fail "$1 holds sizes $got, not ${*:2}"
}

started=$(date +%s)
mkdir -p "$OUT"
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i
# A virtual desktop draws the window's frame and caption with no window manager;
# Liberation Serif stands in for Times New Roman, with the same metrics.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x400 /f >/dev/null
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /d 'Liberation Serif' /f >/dev/null
wine reg add 'HKLM\SOFTWARE\Faltrix\Quelmare2DVD_EN\1.0' /v Path /d 'C:\Hry\Quelmar 2' /f /reg:32 >/dev/null
# The desktop is made when the server starts: let this one end first.
wineserver -w

DATA="$WINEPREFIX/drive_c/Hry/Quelmar 2/data/game"
rm -rf "$DATA"
mkdir -p "$DATA"
for k in 0 1 2 3 4; do
  head -c "${ENGLISH[$k]}" /dev/urandom >"$DATA/${NAMES[$k]}"
done
# The program keeps its temporary file beside itself: inside the prefix, not in the build.
PROGRAM="$WINEPREFIX/drive_c/Program Files/Quelmar2cz"
mkdir -p "$PROGRAM"
cp "$EXE" "$PROGRAM/Quelmar2cz.exe"

wine "C:\\Program Files\\Quelmar2cz\\Quelmar2cz.exe" &
APP_PID=$!
drive wait
drive expect "C:\\Hry\\Quelmar 2" "Soubory: " "Instalace češtiny" "Zpět original version" \
  "najdu cestu sám k instalované hře ..." "ëšçržýáíéúůó" "Inst:EN" "Back:No"

# The keyboard: Tab in the tab order, Enter on a button, the space bar on the check box.
drive focus "Instalace češtiny"
drive press tab
drive focus "najdu cestu sám k instalované hře ..."
drive press enter
drive expect "... Vyhledej cestu, kde je hra uložena" "Test cesty" "OK" "Zpět"
import -window root "$OUT/smoke-panel.png"
drive click "Zpět"
drive expect "Instalace češtiny"
drive focus "Instalace češtiny"
drive press backtab
drive focus "ëšçržýáíéúůó"
drive press space
drive expect "bez diakritiky"
drive press space
drive expect "s úpravou diakritiky"

drive click "Instalace češtiny"
expect_sizes "$DATA" "${CZECH[@]}"
expect_sizes "$DATA/Orig_en" "${ENGLISH[@]}"
[ ! -e "$PROGRAM/Ftemp.txt" ] || fail "the temporary file was left behind"
drive expect "CS instalována" "Inst:CS" "Back:OK"
import -window root "$OUT/smoke-installed.png"

drive click "Zpět original version"
expect_sizes "$DATA" "${ENGLISH[@]}"
expect_sizes "$DATA/Orig_en" - - - - -
drive expect "Inst:EN" "Back:NO"
import -window root "$OUT/smoke.png"

drive close
wait "$APP_PID" || fail "the program ended with an error"

# A start-up error: the stop box titled after the program, then the window all the same.
wine reg add 'HKLM\SOFTWARE\Faltrix\Quelmare2DVD_EN\1.0' /v Path /t REG_DWORD /d 1 /f /reg:32 >/dev/null
wine "C:\\Program Files\\Quelmar2cz\\Quelmar2cz.exe" &
APP_PID=$!
CAPTION=Quelmar2cz drive expect "Invalid data type for 'Path'" "OK"
import -window root "$OUT/smoke-error.png"
CAPTION=Quelmar2cz drive click "OK"
drive expect "Cesta k souborům nezadána/nenalezena..." "Back:No"
drive close
wait "$APP_PID" || fail "the program ended with an error"

# Renamed, the program is titled after its new name, each letter after the first lower-cased.
cp "$EXE" "$PROGRAM/ČEŠTINA.EXE"
wine "C:\\Program Files\\Quelmar2cz\\ČEŠTINA.EXE" &
APP_PID=$!
CAPTION=Čeština drive expect "Invalid data type for 'Path'" "OK"
CAPTION=Čeština drive click "OK"
drive close
wait "$APP_PID" || fail "the renamed program ended with an error"
APP_PID=""
echo "smoke: passed in $(($(date +%s) - started)) s; screenshots in $OUT"
