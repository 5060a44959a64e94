#!/usr/bin/env bash
# The Debian mirror this machine's apt uses for Debian 12, read from its
# sources at run time (one-line .list files and deb822 .sources files):
#
#   tests/packaging/debian-mirror.sh [APT_DIR]     (default /etc/apt)
#
# Prints the first URI of a "deb" entry whose suites hold bookworm.
set -euo pipefail
APT=${1:-/etc/apt}
SUITE=bookworm

files=()
[ -f "$APT/sources.list" ] && files+=("$APT/sources.list")
for file in "$APT"/sources.list.d/*.list "$APT"/sources.list.d/*.sources; do
  [ -f "$file" ] && files+=("$file")
done

found=$(for file in "${files[@]}"; do
  if [[ $file == *.sources ]]; then
    # Stanzas of "Field: value" lines; a blank line ends one, a comment names no field.
    awk -v suite="$SUITE" '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && tolower(enabled) != "no" && uris != "") {
          split(uris, u, " "); print u[1]; found = 1; exit
        }
        types = uris = suites = enabled = ""
      }
      /^[ \t]*$/ { flush(); next }
      { field = tolower($1); sub(/^[^:]*:[ \t]*/, ""); sub(/[ \t]+$/, "") }
      field == "types:" { types = $0 } field == "uris:" { uris = $0 }
      field == "suites:" { suites = $0 } field == "enabled:" { enabled = $0 }
      END { if (!found) flush() }' "$file"
  else
    # deb [options] URI SUITE COMPONENT...; a comment's first word is never "deb".
    sed -E 's/\[[^]]*\]//' "$file" | awk -v suite="$SUITE" '$1 == "deb" && $3 == suite && !found++ { print $2 }'
  fi
done)
[ -n "$found" ] || {
  echo "debian-mirror: no \"deb\" source for $SUITE in $APT/sources.list or $APT/sources.list.d/" >&2
  exit 1
}
echo "${found%%$'\n'*}"
