# Sourced by the test scripts. require_tools PROGRAM... ends the script when
# one is missing from PATH: with Q2_REQUIRE_TOOLS set (as .ci/run sets it) as
# a failure naming it, for a developer running the script by hand as a skip.
require_tools() {
  local program missing=()
  for program in "$@"; do
    command -v "$program" >/dev/null || missing+=("$program")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ -n "${Q2_REQUIRE_TOOLS:-}" ] && [ "$Q2_REQUIRE_TOOLS" != 0 ]; then
    echo "$(basename "$0"): FAILED: the program(s) ${missing[*]} missing from PATH" >&2
    exit 1
  fi
  echo "$(basename "$0"): skipped: the program(s) ${missing[*]} missing from PATH" >&2
  exit 0
}

# require_root ends the script unless it runs as root, the same way.
require_root() {
  [ "$(id -u)" -eq 0 ] && return 0
  if [ -n "${Q2_REQUIRE_TOOLS:-}" ] && [ "$Q2_REQUIRE_TOOLS" != 0 ]; then
    echo "$(basename "$0"): FAILED: it needs root (debootstrap, chroot)" >&2
    exit 1
  fi
  echo "$(basename "$0"): skipped: it needs root (debootstrap, chroot)" >&2
  exit 0
}
