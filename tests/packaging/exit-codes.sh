#!/usr/bin/env bash
# The manual page's EXIT STATUS and the README's table name every exit code
# the program has, and no other: exit-codes.sh SOURCE_DIR
set -euo pipefail
ROOT=${1:?usage: exit-codes.sh SOURCE_DIR}

# "  ExitDone = 0, // ..." in the program's own list.
# Two names may share a code (a refusal is "not offered" too): each code once.
program=$(sed -nE 's/^ *Exit[A-Za-z]+ *= *([0-9]+),.*/\1/p' "$ROOT/installer/CommandLine.h" | sort -un)
[ -n "$program" ] || {
  echo "no exit codes found in installer/CommandLine.h: the pattern here no longer matches" >&2
  exit 1
}
# ".TP" then ".B N" between ".SH EXIT STATUS" and the next section.
manual=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$ROOT/packaging/Quelmar2cz.1" |
  sed -nE '/^\.TP/{n;s/^\.B ([0-9]+)$/\1/p}' | sort -n)
# "| N | meaning |" rows of the table under "| exit status | meaning |".
readme=$(sed -n '/^| exit status |/,/^$/p' "$ROOT/README.md" | sed -nE 's/^\| ([0-9]+) \|.*/\1/p' | sort -n)
failed=0
for document in manual readme; do
  if [ "$program" != "${!document}" ]; then
    echo "the program's exit codes: $(echo $program); the $document's: $(echo ${!document})" >&2
    failed=1
  fi
done
exit $failed
