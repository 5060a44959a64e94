#!/usr/bin/env bash
# Every program a test asks for by name (require_tools in the scripts,
# FindProgram in the C++ tests) has a row in ./dev's table of programs, so
# ./dev test checks it before anything runs: tools-listed.sh SOURCE_DIR
set -euo pipefail
ROOT=${1:?usage: tools-listed.sh SOURCE_DIR}

listed=$(sed -n '/^TOOLS=(/,/^)/p' "$ROOT/dev" | sed -n 's/^ *"[^ ]* *\([^ ]*\) .*/\1/p')
[ -n "$listed" ] || {
  echo "no table of programs found in $ROOT/dev" >&2
  exit 1
}
asked=$(
  grep -rhoE '^\s*require_tools( [A-Za-z0-9_.+-]+)+' "$ROOT/tests" | sed 's/^ *require_tools//' | tr ' ' '\n'
  grep -rhoE 'FindProgram\("[^"]+"\)' "$ROOT/tests" | sed -E 's/.*\("(.*)"\)/\1/'
)
failed=0
for program in $(sort -u <<<"$asked"); do
  if ! grep -qx -- "$program" <<<"$listed"; then
    echo "tests run $program, which ./dev's table of programs does not list" >&2
    failed=1
  fi
done
[ -n "$asked" ] || {
  echo "no test asks for a program: the patterns here no longer match the tests" >&2
  exit 1
}
exit $failed
