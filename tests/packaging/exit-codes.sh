#!/usr/bin/env bash
# The manual page's EXIT STATUS names every exit code the program has, and
# no other: exit-codes.sh SOURCE_DIR
set -euo pipefail
ROOT=${1:?usage: exit-codes.sh SOURCE_DIR}

# "  ExitDone = 0, // ..." in the program's own list.
program=$(sed -nE 's/^ *Exit[A-Za-z]+ *= *([0-9]+),.*/\1/p' "$ROOT/installer/CommandLine.h" | sort -n)
[ -n "$program" ] || {
  echo "no exit codes found in installer/CommandLine.h: the pattern here no longer matches" >&2
  exit 1
}
# ".TP" then ".B N" between ".SH EXIT STATUS" and the next section.
manual=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$ROOT/packaging/Quelmar2cz.1" |
  sed -nE '/^\.TP/{n;s/^\.B ([0-9]+)$/\1/p}' | sort -n)
if [ "$program" != "$manual" ]; then
  echo "the program's exit codes: $(echo $program)" >&2
  echo "the manual page's EXIT STATUS: $(echo $manual)" >&2
  exit 1
fi
