#!/usr/bin/env bash
# The Windows program's start-up under Wine in a real X server (Xvfb): a
# fresh limvar.exe in a folder whose list is empty, then in one holding
# 50,001 lines (about 3 MB, Cyrillic descriptions), in pairs, each timed by
# the probe from the process's creation until the window, its count line
# and its list are painted. Prints every pair, the medians, their ratio and
# the median of the pairs' own ratios.
#   bench/wine_startup.sh LIMVAR_EXE PROBE_EXE [PAIRS]
# `make windows-bench` builds both and runs it with 15 pairs.
set -euo pipefail
program=$(realpath "$1")
probe=$(realpath "$2")
pairs=${3:-15}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
xvfb_pid=""
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT

mkdir "$work/empty" "$work/full"
: > "$work/empty/Murvik.txt"
# "https://example.org/news/N Новости дня N" in Windows-1251.
awk 'BEGIN { for (i = 0; i < 50001; i++)
  printf "https://example.org/news/%d \xcd\xee\xe2\xee\xf1\xf2\xe8 \xe4\xed\xff %d\r\n", i, i }' \
  > "$work/full/Murvik.txt"

source "$here/../tests/support/wine_in_xvfb.sh"
start_wine_in_xvfb "$program"
exe=$(winepath -w "$program" | tr -d '\r')

# One start in the folder: its milliseconds.
start_in() {
  (cd "$work/$1" && wine "$probe" start-painted "$exe" | tr -d '\r')
}

start_in empty > /dev/null # the prefix and the Wine server warm
empty=() full=() ratios=()
for i in $(seq "$pairs"); do
  # Each pair in turn order, so that neither side always goes first.
  if [ $((i % 2)) = 1 ]; then
    e=$(start_in empty); f=$(start_in full)
  else
    f=$(start_in full); e=$(start_in empty)
  fi
  echo "pair $i: empty $e ms, 50,001 lines $f ms"
  empty+=("$e") full+=("$f")
  ratios+=("$(awk -v a="$f" -v b="$e" 'BEGIN { print a / b }')")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
  print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
me=$(median "${empty[@]}")
mf=$(median "${full[@]}")
echo "median: empty $me ms, 50,001 lines $mf ms, ratio of the medians $(awk -v a="$mf" -v b="$me" \
  'BEGIN { printf "%.2f", a / b }'), median of the pairs' ratios $(median "${ratios[@]}")"
