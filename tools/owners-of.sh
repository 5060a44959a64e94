# Sourced by ./dev and packaging/bundle.sh.
# The packages owning a file, one a line; links are followed one step at a
# time until dpkg knows the name (/usr/bin/wine -> /etc/alternatives/wine ->
# /usr/bin/wine-stable, which package wine holds).
owners_of() { # path
  local path=$1 steps=0 known line name target
  while [ $steps -lt 10 ]; do
    # /bin and /usr/bin are one folder on a merged /usr; dpkg knows one of the two.
    local names=("$path" "${path#/usr}" "/usr$path")
    known=$(dpkg-query -S "${names[@]}" 2>/dev/null || true)
    for name in "${names[@]}"; do
      while IFS= read -r line; do
        [[ $line == *": $name" && $line != "diversion by "* ]] || continue
        line=${line%": $name"}
        sed 's/:.*//' <<<"${line//, /$'\n'}"
        return 0
      done <<<"$known"
    done
    target=$(readlink "$path") || return 1
    [[ $target == /* ]] || target="$(dirname "$path")/$target"
    path=$target
    steps=$((steps + 1))
  done
  return 1
}
