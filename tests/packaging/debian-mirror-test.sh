#!/usr/bin/env bash
# debian-mirror.sh on apt folders shaped as Debian writes them: one case a
# folder, each file given as NAME<TAB>TEXT lines, and the mirror it must find
# (or "none").
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failed=0

check() { # case name, expected mirror or none; the files on stdin as "== path" headers and lines
  local name=$1 expected=$2 dir="$WORK/$1" got file=""
  mkdir -p "$dir/sources.list.d"
  while IFS= read -r line; do
    if [[ $line == "== "* ]]; then
      file="$dir/${line#== }"
      : >"$file"
    else
      printf '%s\n' "$line" >>"$file"
    fi
  done
  got=$(bash "$HERE/debian-mirror.sh" "$dir" 2>/dev/null) || got=none
  if [ "$got" != "$expected" ]; then
    echo "debian-mirror: $name: found \"$got\", not \"$expected\"" >&2
    failed=1
  fi
}

check deb822-security-first http://deb.example/debian <<'END'
== sources.list.d/debian.sources
Types: deb
URIs: http://security.example/debian-security
Suites: bookworm-security
Components: main

Types: deb
# a note
URIs: http://deb.example/debian
Suites: bookworm bookworm-updates
Components: main
END
check deb822-last-stanza-unended http://last.example/debian <<'END'
== sources.list.d/debian.sources
Types: deb
URIs: http://last.example/debian
Suites: bookworm
END
check deb822-disabled-and-source-only http://on.example/debian <<'END'
== sources.list.d/a.sources
Types: deb
URIs: http://off.example/debian
Suites: bookworm
Enabled: no

Types: deb-src
URIs: http://src.example/debian
Suites: bookworm

Types: deb deb-src
URIs: http://on.example/debian http://second.example/debian
Suites: bookworm
END
check deb822-stanza-without-uris http://uris.example/debian <<'END'
== sources.list.d/debian.sources
Types: deb
Suites: bookworm

Types: deb
URIs: http://uris.example/debian
Suites: bookworm
END
check deb822-updates-only none <<'END'
== sources.list.d/debian.sources
Types: deb
URIs: http://deb.example/debian
Suites: bookworm-updates
END
check one-line-options-comments-sources http://list.example/debian <<'END'
== sources.list
# deb http://commented.example/debian bookworm main
deb-src http://src.example/debian bookworm main
deb http://security.example/debian-security bookworm-security main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://list.example/debian bookworm main
END
check sources-list-before-its-folder http://first.example/debian <<'END'
== sources.list
deb http://first.example/debian bookworm main
== sources.list.d/other.sources
Types: deb
URIs: http://second.example/debian
Suites: bookworm
END
check one-line-in-the-folder http://folder.example/debian <<'END'
== sources.list.d/mirror.list
deb http://folder.example/debian bookworm main
END
check other-files-of-the-folder-ignored none <<'END'
== sources.list.d/old.list.disabled
deb http://disabled.example/debian bookworm main
END
check no-sources none <<'END'
END

[ $failed -eq 0 ] && echo "debian-mirror: every case finds its mirror"
exit $failed
