#!/usr/bin/env bash
# Makes a throwaway Wine-style prefix holding a game installation with
# placeholder files of the English sizes: ./make-demo-prefix.sh FOLDER
set -euo pipefail
prefix=${1:?usage: make-demo-prefix.sh FOLDER}
rm -rf "$prefix"
game="$prefix/drive_c/Hry/Quelmar 2"
mkdir -p "$game/data/game" "$prefix/dosdevices"
ln -s ../drive_c "$prefix/dosdevices/c:"
cat >"$prefix/system.reg" <<'REG'
WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\Machine

#arch=win64

[Software\\Wow6432Node\\Faltrix\\Quelmare2DVD_EN\\1.0] 1797935807
#time=1dd9200585771a4
"Path"="C:\\Hry\\Quelmar 2"
REG
sizes=(2563 82944 14572 10161 59603)
names=(Qm2.dei Qm2.dem Qm2.min Qm2.msg game.dlg)
for i in 0 1 2 3 4; do
  head -c "${sizes[$i]}" /dev/zero | tr '\0' 'e' >"$game/data/game/${names[$i]}"
done
: >"$game/Quelmar2.exe"
