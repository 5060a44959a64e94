#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of its own, made for the run
# and removed after it. A prefix keeps in its registry the fonts its first
# programs found, so a run that is to see fewer (FONTCONFIG_FILE naming one
# folder) needs a prefix that never saw more.
#
#   tests/win32/in-own-prefix.sh PROGRAM [ARGUMENT...]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/tests/support/tools.sh"
require_tools wine wineboot wineserver

WORK=$(mktemp -d)
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WORK"' EXIT
# A prefix still booting can refuse the first programs started in it.
wineboot -i 2>/dev/null
wineserver -w
wine "$@"
