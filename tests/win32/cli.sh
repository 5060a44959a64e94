#!/usr/bin/env bash
# The Windows program's command line under Wine, and its version resource.
#
#   tests/win32/cli.sh [BUILD_DIR]      (default build-win64)
#
# WINEPREFIX, when set, is used as it is; otherwise a fresh one is made.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build-win64}" && pwd)
EXE="$BUILD/app/Quelmar2cz.exe"
VERSION=$(sed -n 's/^project(Quelmar2Cz VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
NAMES=(Qm2.dei Qm2.dem Qm2.min Qm2.msg game.dlg)
ENGLISH=(2563 82944 14572 10161 59603)

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WORK=$(mktemp -d)
[ -n "${WINEPREFIX:-}" ] || export WINEPREFIX="$WORK/prefix"
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "cli: FAILED: $*" >&2
  exit 1
}

echo "-- the version resource"
wrestool -x --raw -t 16 "$EXE" | iconv -c -f UTF-16LE -t UTF-8 | tr -s '\000-\037' '\n' >"$WORK/version"
for text in "ProductName" "Quelmar 2 Czech localisation" "Čeština pro Quelmar 2" \
  "Czech localisation installer for Quelmar 2 : Vestorina" \
  "Instalátor češtiny do hry Quelmar 2 : Vestorina" "$VERSION"; do
  grep -qxF "$text" "$WORK/version" || fail "the version resource lacks \"$text\""
done
[ "$(grep -cxF "$VERSION" "$WORK/version")" -eq 4 ] || fail "not every version string is $VERSION"
wrestool -l "$EXE" | grep -q 'type=group_icon' || fail "the program has no icon"

# A game folder on Wine's Z: drive, with upper-case names as a FAT copy may have.
GAME="$WORK/game"
mkdir -p "$GAME/DATA/GAME"
for k in 0 1 2 3 4; do
  head -c "${ENGLISH[$k]}" /dev/urandom >"$GAME/DATA/GAME/${NAMES[$k]^^}"
done
WIN_GAME="Z:${GAME//\//\\}"
cp "$EXE" "$WORK/Quelmar2cz.exe"

run() { # expected exit code, arguments...
  local expected=$1 code=0
  shift
  wine "$WORK/Quelmar2cz.exe" "$@" >"$WORK/out" 2>"$WORK/err" || code=$?
  [ "$code" -eq "$expected" ] || fail "$* exited with $code, not $expected: $(cat "$WORK/out" "$WORK/err")"
}

echo "-- --status, --install, --restore"
run 0 --status --game-dir "$WIN_GAME"
grep -qF "Game folder: $WIN_GAME (given with --game-dir)" "$WORK/out" || fail "--status: $(cat "$WORK/out")"
grep -qx "Status: Inst:EN Back:No" "$WORK/out" || fail "--status: $(cat "$WORK/out")"
for k in 0 1 2 3 4; do
  grep -qE "^  ${NAMES[$k]} +${ENGLISH[$k]}$" "$WORK/out" || fail "--status lacks ${NAMES[$k]}: $(cat "$WORK/out")"
done

echo "-- a second copy refuses while another works on the game"
HOLDER="$BUILD/tests/installer/Win32LockHolder.exe"
[ -f "$HOLDER" ] || fail "no $HOLDER: the tests are not built"
game_files() { (cd "$GAME/DATA/GAME" && find . -type f -exec md5sum {} + | sort); }
before=$(game_files)
coproc OTHER { exec wine "$HOLDER" "$WIN_GAME\\data\\game"; }
read -r said <&"${OTHER[0]}" || true
[ "${said%$'\r'}" = held ] || fail "the other copy did not take the game folder: $said"
run 6 --install --game-dir "$WIN_GAME"
grep -qF "Error: S touto hrou právě pracuje jiná kopie instalátoru. Počkejte, až skončí." "$WORK/err" ||
  fail "--install beside another copy: $(cat "$WORK/err")"
[ "$(game_files)" = "$before" ] || fail "--install beside another copy changed the game's files"
# Killed, the other copy lets go all the same.
kill -KILL "$OTHER_PID"
wait "$OTHER_PID" 2>/dev/null || true

run 0 --install --game-dir "$WIN_GAME"
for name in "${NAMES[@]}"; do
  cmp -s "$GAME/DATA/GAME/$name" "$ROOT/assets/$name" || fail "--install did not write $name"
done
run 4 --install --game-dir "$WIN_GAME"
grep -q "Install is not offered" "$WORK/err" || fail "a second --install: $(cat "$WORK/err")"
run 0 --restore --game-dir "$WIN_GAME"
for k in 0 1 2 3 4; do
  [ "$(stat -c %s "$GAME/DATA/GAME/${NAMES[$k]}")" -eq "${ENGLISH[$k]}" ] || fail "--restore: ${NAMES[$k]}"
done

echo "-- the command line as the Linux program reads it"
for wrong in "--status --bogus" "--Status" "--status=1" "--frobnicate" "--status --status" \
  "--game-dir $WIN_GAME --game-dir $WIN_GAME"; do
  read -r -a words <<<"$wrong"
  run 2 "${words[@]}"
  grep -q "^Usage: Quelmar2cz" "$WORK/err" || fail "no usage for $wrong: $(cat "$WORK/err")"
  [ ! -s "$WORK/out" ] || fail "$wrong wrote to the output: $(cat "$WORK/out")"
done
for help in "-h" "-?" "/?" "--help" "--status --bogus --help" "--help --version"; do
  read -r -a words <<<"$help"
  run 0 "${words[@]}"
  head -n 1 "$WORK/out" | grep -q "Czech localisation" || fail "$help: $(cat "$WORK/out")"
  grep -q "^Usage: Quelmar2cz" "$WORK/out" || fail "$help: no usage: $(cat "$WORK/out")"
done
for version in "--version" "-V" "--version --help" "--install --restore -V"; do
  read -r -a words <<<"$version"
  run 0 "${words[@]}"
  [ "$(tr -d '\r' <"$WORK/out")" = "Quelmar2cz $VERSION" ] || fail "$version: $(cat "$WORK/out")"
done
code=0
wine "$WORK/Quelmar2cz.exe" --status --game-dir "$WIN_GAME" >/dev/full 2>"$WORK/err" || code=$?
[ "$code" -eq 1 ] || fail "--status into a full disk exited with $code"
grep -q "^Quelmar2cz: cannot write the output: " "$WORK/err" || fail "a full disk: $(cat "$WORK/err")"
# Without a display the window says so and ends (with one, it would open).
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  code=0
  timeout 120 wine "$WORK/Quelmar2cz.exe" -reverse >"$WORK/out" 2>"$WORK/err" || code=$?
  [ "$code" -eq 7 ] || fail "the window without a display exited with $code: $(cat "$WORK/err")"
  grep -q "^Quelmar2cz: cannot open the window: .*--help" "$WORK/err" ||
    fail "the window without a display: $(cat "$WORK/err")"
fi

echo "-- the log under %LOCALAPPDATA%"
LOG=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Quelmar2cz/install.log' | head -1)
[ -n "$LOG" ] || fail "no log under %LOCALAPPDATA%\\Quelmar2cz"
# Written whole under a name of its own, then put in place.
grep -qF "wrote $WIN_GAME\\data\\game\\game.dlg.new (54521 bytes)" "$LOG" || fail "the log lacks the written file"
grep -qF "put $WIN_GAME\\data\\game\\game.dlg.new in place of $WIN_GAME\\data\\game\\game.dlg" "$LOG" ||
  fail "the log lacks the file put in place"
grep -qF "refused: another copy of the program is working on $WIN_GAME\\data\\game\\" "$LOG" ||
  fail "the log lacks the refusal beside another copy"
grep -qF "final status:  / Inst:EN / Back:NO" "$LOG" || fail "the log lacks the final status"
grep -qF "command line: --install --game-dir $WIN_GAME" "$LOG" || fail "the log lacks the action asked"
grep -qF "exit status 6" "$LOG" || fail "the log lacks the refused run's exit status"
echo "cli: OK"
